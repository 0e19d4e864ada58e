-- Game.Lobby: the player's name, avatar and balance, "Play", the history and the settings.
local Screens = require('Game.Screens')
local Settings = require('Game.Settings')

local Lobby = {player = nil}

local function Label(setting)
    return setting.label .. ': ' .. (Settings.IsOn(setting.key) and 'on' or 'off')
end

function Lobby.Bind(onPlay, onHistory)
    local t = Screens.Get('Lobby').transform
    TransformExt.BindClick(t, 'PlayButton', function() onPlay() end)
    TransformExt.BindClick(t, 'HistoryButton', function() onHistory() end)
    for _, s in ipairs(Settings.list) do
        TransformExt.BindClick(t, s.button, function()
            Settings.Toggle(s.key)
            TransformExt.FindText(t, s.button .. '/text').text = Label(s)
        end)
        TransformExt.FindText(t, s.button .. '/text').text = Label(s)
    end
end

function Lobby.SetPlayer(player)
    Lobby.player = player
    local t = Screens.Get('Lobby').transform
    TransformExt.FindText(t, 'PlayerName').text = player.name
    if player.avatar and player.avatar ~= '' then
        CForLuaUtils.LoadSpriteByUrl(TransformExt.FindImage(t, 'Avatar'), player.avatar)
    end
    Lobby.SetBalance(player.balance)
end

function Lobby.SetBalance(balance)
    if Lobby.player then Lobby.player.balance = balance end
    TransformExt.FindText(Screens.Get('Lobby').transform, 'Balance').text = 'Balance: ' .. tostring(balance) .. ' coins'
end

function Lobby.SetStatus(text)
    TransformExt.FindText(Screens.Get('Lobby').transform, 'Status').text = text
end

function Lobby.SetPlayEnabled(on)
    TransformExt.FindButton(Screens.Get('Lobby').transform, 'PlayButton').interactable = on
end

function Lobby.Show() Screens.Show('Lobby') end

return Lobby
