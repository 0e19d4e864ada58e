-- Game.Round: one round from the server's seeds. The board is always restarted before it starts,
-- so every round begins with full lives, as the server's re-simulation assumes. The intro
-- (3-2-1-Go) runs first; the clock starts once it is over. onEnded(summary) gets the round id,
-- the scores and the record once the board's end callback has run; onEnded(nil, why) a round
-- that did not start or was left. A round is left only after the player confirmed it, and the
-- server hears of it ("round/abandon"): it is closed there, unpaid, instead of staying open.
local Main = require('Common.Main')
local Net = require('Game.Net')
local Outbox = require('Game.Outbox')
local Settings = require('Game.Settings')
local Screens = require('Game.Screens')

local Round = {}

local function Notice(title, content, button, done)
    local tip = UINoticeTip.Instance
    if tip ~= nil then tip:ShowOneButtonTipLua(title, content, button, done) else done() end
end

local current = nil  -- the round on the board: {board, issued}

-- Leaves the round: the server is told through the outbox (so a server that does not answer
-- hears it at the next start). left(entry) runs once the round is left.
local function Leave(board, issued, left)
    local entry = Outbox.Put('abandon', issued.round_id, {roundId = issued.round_id})
    board.isAbandoned = true
    board:ExitGame()
    if left then left(entry) end
end

-- Leaving is the player's choice, asked first: "Stay" goes back to the round, "Leave" leaves it.
local function AskToLeave(board, issued, left)
    local tip = UINoticeTip.Instance
    if tip == nil then board:BackGame() return end
    -- The dialog pauses the round while it is up and resumes it when it goes.
    tip:ShowTwoButtonTipLua('Leave the round?', 'It will not be paid.', 'Stay', 'Leave',
                            function() board:BackGame() end,
                            function() Leave(board, issued, left) end)
end

-- Paused, the player resumes or asks to leave.
local function Pause(board, issued)
    board.isPauseGame = 1
    Time.timeScale = 0
    local tip = UINoticeTip.Instance
    if tip == nil then board:BackGame() return end
    tip:ShowTwoButtonTipLua('Paused', 'The clock is stopped.', 'Resume', 'Leave the round',
                            function() board:BackGame() end,
                            function()
                                AskToLeave(board, issued, function(entry)
                                    if entry ~= nil then Outbox.Send(entry) end
                                end)
                            end)
end

-- Whether a round is on the board (set up, in its intro or in play, not yet ended).
function Round.IsPlaying() return current ~= nil end

-- The game is being closed: during a round the player is asked first, and a round left is told
-- to the server before the game quits (waiting at most a few seconds for its answer;
-- unanswered, the outbox keeps it for the next start). A close by the system (a termination
-- signal) has nobody to ask and may not wait on an answer that never comes: the round is left
-- at once. Returns whether it took the close over.
local kQuitWaitSeconds = 3
function Round.AskToQuit(bySystem)
    if current == nil then return false end
    -- Ending already (its last tip shows): nothing to leave. It ends, its record is kept and
    -- sent, then the game quits.
    if current.board.isGameOver then
        current.quitAfterEnd = true
        return true
    end
    local leave = bySystem and Leave or AskToLeave
    leave(current.board, current.issued, function(entry)
        if entry == nil then CForLuaUtils.Quit() return end
        local waited = 0
        local function Wait(_, unscaled)
            waited = waited + unscaled
            if waited >= kQuitWaitSeconds then
                Main.RemoveUpdate(Wait)
                CForLuaUtils.Quit()
            end
        end
        Main.AddUpdate(Wait)
        local function Done()
            Main.RemoveUpdate(Wait)
            CForLuaUtils.Quit()
        end
        Outbox.Send(entry, {answer = Done, refused = Done, lost = Done})
    end)
    return true
end

local function Help(board)
    board.isHowToPlay = true
    Time.timeScale = 0
    Notice('How to play', 'Hold over the board to aim, release to fire. Match three of a colour to burst them; clear the board before the time runs out.',
           'Got it', function()
               board.isHowToPlay = false
               board:BackGame()
           end)
end

-- Starts the clock once the intro is over.
local function StartClockAfterIntro(countdown)
    local function Wait()
        if countdown:IsNull() then Main.RemoveUpdate(Wait) return end
        if not countdown:IsIntroRunning() then
            Main.RemoveUpdate(Wait)
            countdown:BeginCountDown()
        end
    end
    Main.AddUpdate(Wait)
end

function Round.Begin(issued, onEnded)
    Screens.Show(nil)
    -- The lives and length the server will replay the round with.
    GameRound.Build(Settings.IsOn(Settings.symbolsKey), issued.lifeNum, issued.seconds)
    local board, countdown = BubbleSystem.instance, GameCountdown.instance
    board:SetStartGameAction(function() Logger.Log('Round: ' .. issued.round_id .. ' started') end)
    current = {board = board, issued = issued}
    board:SetPauseGameAction(function() Pause(board, issued) end)
    board:SetHowToPlayAction(function() Help(board) end)
    board:SetExitGameAction(function()
        Logger.Log('Round: ' .. issued.round_id .. ' left')
        current = nil
        Time.timeScale = 1
        GameRound.Destroy()
        onEnded(nil, 'The round was left.')
    end)
    board:SetEndGameAction(function()
        local score = ScoreSystem.instance
        local summary = {
            round_id = issued.round_id,
            score = score.gameScore,
            timeBonus = score.timeBonusScore,
            clearBonus = score.clearBoardScore,
            total = score.gameScore + score.timeBonusScore + score.clearBoardScore,
            cleared = board.isAllCleared,
            gameVideo = board.gameVideo:ToJson(),
            quitAfterSend = current ~= nil and current.quitAfterEnd or false,
        }
        current = nil
        Time.timeScale = 1
        GameRound.Destroy()
        onEnded(summary)
    end)
    board:RestartGame()
    if not board:StartGame(issued.stage, issued.prepare, issued.bullet, issued.colors) then
        current = nil
        GameRound.Destroy()
        Logger.LogError('Round: the server\'s seeds were refused')
        onEnded(nil, 'The round could not start.')
        return
    end
    countdown:BeginGameCountdown()
    StartClockAfterIntro(countdown)
end

-- Asks the server for a round and plays it.
function Round.Start(onEnded, onRefused)
    Net.Call('round/start', {}, function(issued) Round.Begin(issued, onEnded) end, onRefused)
end

return Round
