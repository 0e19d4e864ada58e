-- Game.History: the player's last rounds with their verdicts, newest first.
local Net = require('Game.Net')
local Screens = require('Game.Screens')

local History = {}

function History.Bind(onBack)
    TransformExt.BindClick(Screens.Get('History').transform, 'BackButton', function() onBack() end)
end

local function Line(r)
    local when = os.date('%Y-%m-%d %H:%M', r.started)
    if r.state ~= 'done' then return when .. '   ' .. r.state end
    return when .. '   ' .. r.verdict .. '   ' .. tostring(r.score) .. ' pts   ' .. tostring(r.prize) .. ' coins'
end

function History.Show()
    local list = TransformExt.FindText(Screens.Show('History').transform, 'List')
    list.text = 'Loading...'
    Net.Call('round/history', {limit = 12}, function(data)
        local lines = {}
        for _, r in ipairs(data.rounds or {}) do lines[#lines + 1] = Line(r) end
        list.text = #lines > 0 and table.concat(lines, '\n') or 'No rounds yet.'
    end)
end

return History
