-- Game.Result: the round's scores, then the server's verdict and prize once the record is
-- submitted. Scripts and tools that watch the game hear "GameRoundSubmitted" (the round id and
-- record as JSON) and "GameRoundVerdict" ("verdict: V score: S prize: P").
local json = require('rapidjson')
local Net = require('Game.Net')
local Screens = require('Game.Screens')

local Result = {}

local function Set(t, path, text) TransformExt.FindText(t, path).text = text end

function Result.Bind(onBack)
    TransformExt.BindClick(Screens.Get('Result').transform, 'BackButton', function() onBack() end)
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
    Net.Call('round/submit', {round_id = summary.round_id, gameVideo = summary.gameVideo, score = summary.total},
        function(data)
            Set(t, 'Verdict', 'Verdict: ' .. data.verdict)
            Set(t, 'Prize', 'Prize ' .. tostring(data.prize) .. ' coins')
            Set(t, 'Balance', 'Balance ' .. tostring(data.balance) .. ' coins')
            Set(t, 'Reason', data.reason or '')
            TransformExt.FindButton(t, 'BackButton').interactable = true
            Messenger.Broadcast('GameRoundVerdict', 'verdict: ' .. data.verdict .. ' score: ' .. tostring(data.score) ..
                                ' prize: ' .. tostring(data.prize))
            onAnswer(data)
        end,
        function(code, msg)
            Set(t, 'Verdict', 'Not accepted')
            Set(t, 'Reason', msg .. ' (' .. tostring(code) .. ')')
            TransformExt.FindButton(t, 'BackButton').interactable = true
            Messenger.Broadcast('GameRoundVerdict', 'verdict: refused score: ' .. tostring(summary.score) .. ' prize: 0')
            onAnswer(nil)
        end)
end

return Result
