-- Game.Watch: "Watch" on every judged round of the history. The button asks the server for the
-- record it judged ("round/record": the round file zintra-verify reads) and shows it in the
-- replay viewer; the viewer's Back button returns to the history.
local Net = require('Game.Net')
local Screens = require('Game.Screens')
local History = require('Game.History')

local Watch = {}

local function Say(text)
    TransformExt.FindText(Screens.Get('History').transform, 'List').text = text
end

function Watch.Open(roundId)
    if ReplayViewer.IsOpen() then return end
    Say('Loading the round...')
    Net.Call('round/record', {round_id = roundId}, function(data)
        local problem = ReplayViewer.Open(data.record or '', function() History.Show() end)
        if problem ~= nil then
            Say('This round cannot be shown: ' .. problem)
            return
        end
        Screens.Show(nil)
    end, function(code, msg)
        Say('This round cannot be shown: ' .. msg)
    end)
end

-- Adds the button to the history's rows; call once the screens are loaded.
function Watch.Start()
    History.AddRowAction(function(row, round)
        if not round.watch then return end
        local button = Screens.Instantiate('WatchButton', row)
        button.name = 'WatchButton'
        TransformExt.BindClick(row.transform, 'WatchButton', function() Watch.Open(round.round_id) end)
    end)
end

return Watch
