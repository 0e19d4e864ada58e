-- Game.Round: one round from the server's seeds. The board is always restarted before it starts,
-- so every round begins with full lives, as the server's re-simulation assumes. The intro
-- (3-2-1-Go) runs first; the clock starts once it is over. onEnded(summary) gets the round id,
-- the scores and the record once the board's end callback has run; onEnded(nil, why) a round
-- that did not start or was left.
local Main = require('Common.Main')
local Net = require('Game.Net')
local Settings = require('Game.Settings')
local Screens = require('Game.Screens')

local Round = {}

local function Notice(title, content, button, done)
    local tip = UINoticeTip.Instance
    if tip ~= nil then tip:ShowOneButtonTipLua(title, content, button, done) else done() end
end

-- Paused, the player resumes or leaves; a round left is not submitted (it stays open, unpaid).
local function Pause(board)
    board.isPauseGame = 1
    Time.timeScale = 0
    local tip = UINoticeTip.Instance
    if tip == nil then board:BackGame() return end
    tip:ShowTwoButtonTipLua('Paused', 'The clock is stopped.', 'Resume', 'Leave the round',
                            function() board:BackGame() end, function() board:ExitGame() end)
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
    board:SetPauseGameAction(function() Pause(board) end)
    board:SetHowToPlayAction(function() Help(board) end)
    board:SetExitGameAction(function()
        Logger.Log('Round: ' .. issued.round_id .. ' left')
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
        }
        Time.timeScale = 1
        GameRound.Destroy()
        onEnded(summary)
    end)
    board:RestartGame()
    if not board:StartGame(issued.stage, issued.prepare, issued.bullet, issued.colors) then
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
