-- Game.Outbox: what the game owes the server about its rounds, kept in the persistent folder
-- until the server has answered it: a finished round's record ("round/submit") and a round the
-- player left ("round/abandon"). An entry is written before it is first sent and removed only
-- once the server has answered, so a round finished while the server was down, or in a game
-- that was closed or crashed meanwhile, is sent at the next start (Outbox.SendAll).
--
-- Each entry is one file, "<kind>-<round id>.json": {"kind", "round_id", "path", "params"}. The
-- file is written whole or not at all (GameUtility writes atomically). Every refusal but those
-- that ask to try again is the server's last word on the entry: 2003 (judged before, from a
-- send whose answer was lost), 2005 (late: judged, unpaid), 2006 (abandoned), and so on.
local json = require('rapidjson')
local Net = require('Game.Net')

local Outbox = {}

local kCalls = {submit = 'round/submit', abandon = 'round/abandon'}
-- Refusals that are no verdict on the entry: the server could not keep its state, the token is
-- being replaced, the device clock is off. The entry stays and goes again later.
local kTryAgain = {[1002] = true, [1005] = true, [2000] = true}

local function Folder() return GameUtility.persistentDataPath .. '/outbox' end

-- Round ids are the server's 32 hexadecimal digits; nothing else names a file here.
local function FileOf(kind, roundId)
    if kCalls[kind] == nil or type(roundId) ~= 'string' or not roundId:match('^%x+$') or #roundId > 64 then
        return nil
    end
    return Folder() .. '/' .. kind .. '-' .. roundId .. '.json'
end

-- Writes the entry to disk and returns it; nil (reported) for a round id that names no file. An
-- entry the disk refused is still returned, to be sent at least once.
function Outbox.Put(kind, roundId, params)
    local file = FileOf(kind, roundId)
    if file == nil then
        Logger.LogError('Outbox: no entry for ' .. tostring(kind) .. ' of round ' .. tostring(roundId))
        return nil
    end
    GameUtility.CheckDirAndCreateWhenNeeded(Folder())
    local entry = {kind = kind, round_id = roundId, path = kCalls[kind], params = params, file = file}
    if not GameUtility.SafeWriteAllText(file, json.encode({kind = kind, round_id = roundId, path = entry.path,
                                                           params = params})) then
        Logger.LogError('Outbox: the ' .. kind .. ' of round ' .. roundId .. ' could not be kept on disk')
    end
    return entry
end

function Outbox.Has(kind, roundId)
    local file = FileOf(kind, roundId)
    return file ~= nil and GameUtility.SafeReadAllText(file) ~= nil
end

local function Read(file)
    local text = GameUtility.SafeReadAllText(file)
    if text == nil then return nil end
    local ok, stored = pcall(json.decode, text)
    if not ok or type(stored) ~= 'table' or type(stored.params) ~= 'table' then return nil end
    if FileOf(stored.kind, stored.round_id) ~= file then return nil end
    return {kind = stored.kind, round_id = stored.round_id, path = kCalls[stored.kind], params = stored.params,
            file = file}
end

-- Every entry on disk, oldest first by name (what a start finds left over).
function Outbox.Entries()
    GameUtility.CheckDirAndCreateWhenNeeded(Folder())
    local files = GameUtility.GetSpecifyFilesInFolder(Folder(), '*.json') or {}
    table.sort(files)
    local entries = {}
    for _, file in ipairs(files) do
        local entry = Read(file)
        if entry ~= nil then
            entries[#entries + 1] = entry
        else
            -- Unreadable: not written by this game, or damaged. Kept aside, never sent.
            Logger.LogError('Outbox: ' .. file .. ' is not an entry; it is set aside')
            GameUtility.SafeRenameFile(file, file .. '.bad')
        end
    end
    return entries
end

-- Sends one entry. on.answer(data) gets the server's data, on.refused(code, msg) a refusal; either
-- way the entry is done with and removed (unless the refusal asks to try again later, then
-- on.lost is told instead). on.lost(retry) hears that no answer came: the entry stays on disk.
function Outbox.Send(entry, on)
    on = on or {}
    Net.Call(entry.path, entry.params,
        function(data)
            GameUtility.SafeDeleteFile(entry.file)
            if on.answer then on.answer(data) end
        end,
        function(code, msg)
            if kTryAgain[code] then
                Logger.Log('Outbox: ' .. entry.path .. ' for ' .. entry.round_id .. ' kept: ' .. msg)
                if on.lost then on.lost(function() Outbox.Send(entry, on) end) end
                return
            end
            GameUtility.SafeDeleteFile(entry.file)
            if on.refused then on.refused(code, msg) end
        end,
        function(retry)
            if on.lost then on.lost(function() Outbox.Send(entry, on) end) end
        end)
end

-- Sends what is waiting, one entry after another; stops at the first that gets no answer (the
-- server is away: the rest would not fare better). done(sent, all) with the entries the server
-- answered, each with its answer in .data (or .refused = {code, msg}), and whether none is left.
function Outbox.SendAll(done)
    local entries = Outbox.Entries()
    local sent = {}
    local function Next(i)
        if i > #entries then done(sent, true) return end
        local entry = entries[i]
        Outbox.Send(entry, {
            answer = function(data)
                entry.data = data
                sent[#sent + 1] = entry
                Next(i + 1)
            end,
            refused = function(code, msg)
                entry.refused = {code = code, msg = msg}
                sent[#sent + 1] = entry
                Next(i + 1)
            end,
            lost = function() done(sent, false) end,
        })
    end
    Next(1)
end

return Outbox
