-- Game.History: the player's last rounds with their verdicts, newest first, one row per round
-- (the "HistoryRow" layout). Each row keeps its round; History.AddRowAction(fn) lets another
-- module put its own controls on the rows: fn(row, round) runs for every row as it is built,
-- with row the row's scene object and round the server's entry (round_id, started, state,
-- verdict, reason, score, prize).
local Net = require('Game.Net')
local Screens = require('Game.Screens')

local History = {}

local kShown = 12        -- rows that fit the card
local kFirstRowY = 518   -- the first row's centre above the middle of "Rows" (1160 tall)
local kRowPitch = 92     -- layout units from one row's centre to the next

local rowActions = {}
local rows = {}

function History.AddRowAction(fn)
    assert(type(fn) == 'function', 'a function is expected')
    rowActions[#rowActions + 1] = fn
end

function History.Bind(onBack)
    TransformExt.BindClick(Screens.Get('History').transform, 'BackButton', function() onBack() end)
end

local function ClearRows()
    for _, row in ipairs(rows) do GameObject.Destroy(row) end
    rows = {}
end

local function Fill(row, r)
    local t = row.transform
    TransformExt.FindText(t, 'When').text = os.date('%d %b %H:%M', r.started)
    if r.state ~= 'done' then
        TransformExt.FindText(t, 'Verdict').text = r.state
        TransformExt.FindText(t, 'Score').text = ''
        TransformExt.FindText(t, 'Prize').text = ''
        return
    end
    TransformExt.FindText(t, 'Verdict').text = r.verdict
    TransformExt.FindText(t, 'Score').text = tostring(r.score) .. ' pts'
    TransformExt.FindText(t, 'Prize').text = '+' .. tostring(r.prize)
end

local function AddRow(parent, i, r)
    local row = Screens.Instantiate('HistoryRow', parent)
    row.name = 'Row' .. i
    row.transform.anchoredPosition = Vector2(0, kFirstRowY - (i - 1) * kRowPitch)
    Fill(row, r)
    for _, action in ipairs(rowActions) do action(row, r) end
    rows[#rows + 1] = row
end

function History.Show()
    local t = Screens.Show('History').transform
    local list = TransformExt.FindText(t, 'List')
    local parent = t:Find('Rows').gameObject
    ClearRows()
    list.text = 'Loading...'
    Net.Call('round/history', {limit = kShown}, function(data)
        local shown = data.rounds or {}
        for i, r in ipairs(shown) do AddRow(parent, i, r) end
        list.text = #shown > 0 and '' or 'No rounds yet.'
    end)
end

return History
