-- Game.Result: the round's scores, then the server's verdict and prize once the record is
-- submitted. The record is kept in the outbox (Game.Outbox) before it is sent and until the
-- server has answered: when no answer comes, the player may try again or go back to the lobby,
-- and the round is sent at the next start. Scripts and tools that watch the game hear
-- "GameRoundSubmitted" (the round id and record as JSON) and "GameRoundVerdict" ("verdict: V
-- score: S prize: P").
local json = require('rapidjson')
local Outbox = require('Game.Outbox')
local Screens = require('Game.Screens')

local Result = {}

local backToLobby = nil
local kLate = 2005  -- the server's refusal of a submission after the round's deadline

local function Set(t, path, text) TransformExt.FindText(t, path).text = text end

function Result.Bind(onBack)
    backToLobby = onBack
    TransformExt.BindClick(Screens.Get('Result').transform, 'BackButton', function() onBack() end)
end

-- No answer to the submission: "Retry" sends it again, "Back to the lobby" leaves it queued.
local function Unanswered(t, retry)
    Set(t, 'Verdict', 'Not sent yet')
    Set(t, 'Reason', 'The round is kept and will be sent when the server answers.')
    TransformExt.FindButton(t, 'BackButton').interactable = true
    local tip = UINoticeTip.Instance
    if tip == nil then return end
    tip:ShowTwoButtonTipLua(LanguageConst.textIntnetErro, LanguageConst.descIntnetErro, LanguageConst.textRetry,
                            'Back to the lobby',
                            function()
                                Set(t, 'Verdict', 'Checking the round...')
                                Set(t, 'Reason', '')
                                TransformExt.FindButton(t, 'BackButton').interactable = false
                                retry()
                            end,
                            function() if backToLobby then backToLobby() end end)
end

-- onAnswer(data) gets the server's answer (nil when the round was refused).
function Result.Show(summary, onAnswer)
    local t = Screens.Show('Result').transform
    Set(t, 'Score', 'Score ' .. tostring(summary.score))
    Set(t, 'TimeBonus', 'Time bonus ' .. tostring(summary.timeBonus))
    Set(t, 'ClearBonus', 'Clear bonus ' .. tostring(summary.clearBonus))
    Set(t, 'Total', 'Total ' .. tostring(summary.total))
    Set(t, 'Verdict', 'Checking the round...')
    Set(t, 'Prize', '')
    Set(t, 'Balance', '')
    Set(t, 'Reason', '')
    TransformExt.FindButton(t, 'BackButton').interactable = false
    Messenger.Broadcast('GameRoundSubmitted', json.encode({round_id = summary.round_id, gameVideo = summary.gameVideo}))
    local entry = Outbox.Put('submit', summary.round_id,
                             {round_id = summary.round_id, gameVideo = summary.gameVideo, score = summary.total})
    if entry == nil then
        Set(t, 'Verdict', 'Not accepted')
        Set(t, 'Reason', 'The round has no id to send it with.')
        TransformExt.FindButton(t, 'BackButton').interactable = true
        onAnswer(nil)
        return
    end
    if summary.quitAfterSend then
        -- The window was closed as the round ended: the record is kept; send it and go.
        local function Quit() CForLuaUtils.Quit() end
        Outbox.Send(entry, {answer = Quit, refused = Quit, lost = Quit})
        return
    end
    Outbox.Send(entry, {
        answer = function(data)
            Set(t, 'Verdict', 'Verdict: ' .. data.verdict)
            Set(t, 'Prize', 'Prize ' .. tostring(data.prize) .. ' coins')
            Set(t, 'Balance', 'Balance ' .. tostring(data.balance) .. ' coins')
            Set(t, 'Reason', data.reason or '')
            TransformExt.FindButton(t, 'BackButton').interactable = true
            Messenger.Broadcast('GameRoundVerdict', 'verdict: ' .. data.verdict .. ' score: ' .. tostring(data.score) ..
                                ' prize: ' .. tostring(data.prize))
            onAnswer(data)
        end,
        refused = function(code, msg)
            if code == kLate then
                -- Judged, kept for a person to look at, but not paid: it came after its deadline.
                Set(t, 'Verdict', 'Too late: not paid')
            else
                Set(t, 'Verdict', 'Not accepted')
            end
            Set(t, 'Reason', msg .. ' (' .. tostring(code) .. ')')
            TransformExt.FindButton(t, 'BackButton').interactable = true
            Messenger.Broadcast('GameRoundVerdict', 'verdict: refused score: ' .. tostring(summary.score) .. ' prize: 0')
            onAnswer(nil)
        end,
        lost = function(retry) Unanswered(t, retry) end,
    })
end

return Result
