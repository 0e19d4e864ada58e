-- Game.History: the player's last rounds with their verdicts, newest first, one row per round
-- (the "HistoryRow" layout). Each row keeps its round; History.AddRowAction(fn) lets another
-- module put its own controls on the rows: fn(row, round) runs for every row as it is built,
-- with row the row's scene object and round the server's entry (round_id, started, deadline,
-- state, closed_by, verdict, reason, score, prize, watch, review). A round a person settled on
-- the review desk reads as the server names the decision ("paid after review", "refused after
-- review"), with what it paid.
local Net = require('Game.Net')
local Outbox = require('Game.Outbox')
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

-- What a round without a paid verdict shows: one the player left (or that a newer round or its
-- deadline closed), one still being judged, one whose record or leaving waits in the outbox.
local kClosedBy = {abandon = 'left, not paid', start = 'replaced, not paid', deadline = 'not sent in time'}

local function StateText(r)
    if r.state == 'abandoned' then return kClosedBy[r.closed_by] or 'abandoned' end
    if r.state == 'verifying' then return 'being checked' end
    if r.state == 'open' then
        if Outbox.Has('submit', r.round_id) then return 'not sent yet' end
        if Outbox.Has('abandon', r.round_id) then return 'left, not paid' end
        return 'not finished'
    end
    return tostring(r.state)
end

local function Fill(row, r)
    local t = row.transform
    TransformExt.FindText(t, 'When').text = os.date('%d %b %H:%M', r.started)
    if r.review ~= nil and r.review ~= '' then
        TransformExt.FindText(t, 'Verdict').text = r.review
        TransformExt.FindText(t, 'Score').text = tostring(r.score) .. ' pts'
        TransformExt.FindText(t, 'Prize').text = '+' .. tostring(r.prize)
        return
    end
    if r.state ~= 'done' and r.state ~= 'late' then
        TransformExt.FindText(t, 'Verdict').text = StateText(r)
        TransformExt.FindText(t, 'Score').text = ''
        TransformExt.FindText(t, 'Prize').text = ''
        return
    end
    if r.state == 'late' then
        -- Judged all the same, and shown with its verdict, but never paid.
        TransformExt.FindText(t, 'Verdict').text = 'late (' .. tostring(r.verdict) .. ')'
        TransformExt.FindText(t, 'Score').text = tostring(r.score) .. ' pts'
        TransformExt.FindText(t, 'Prize').text = '+0'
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
