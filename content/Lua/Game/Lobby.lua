-- Game.Lobby: the player's name, avatar and balance, "Play", the history and the settings.
local Main = require('Common.Main')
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
    -- A double click on the banner tells the version; holding the player card tells who is in.
    t:Find('Banner').gameObject:GetComponent('UIPointerDoubleClick').onClick:AddListener(function()
        local channel = ChannelManager.Instance
        Lobby.SetStatus('Zintra ' .. channel.appVersion .. ' (' .. channel.channelName .. ')')
    end)
    t:Find('PlayerCard').gameObject:GetComponent('UIPointerLongPress').onLongPress:AddListener(function()
        if Lobby.player then Lobby.SetStatus('Signed in as ' .. Lobby.player.name) end
    end)
end

-- Without a picture the avatar is the player's initials on a colour of their own: the same name
-- always gets the same colour, and every colour holds white text at better than 4.5:1.
local kAvatarColours = {
    {0.18, 0.36, 0.60}, {0.56, 0.23, 0.56}, {0.18, 0.49, 0.31}, {0.71, 0.28, 0.18},
    {0.36, 0.29, 0.72}, {0.64, 0.24, 0.37}, {0.12, 0.42, 0.50}, {0.48, 0.36, 0.12},
}

local function Initials(name)
    local letters = {}
    for word in tostring(name):gmatch('%S+') do
        letters[#letters + 1] = word:sub(1, 1):upper()
        if #letters == 2 then break end
    end
    return table.concat(letters)
end

local function ColourOf(name)
    local h = 0
    for i = 1, #name do h = (h * 31 + name:byte(i)) % 65536 end
    local c = kAvatarColours[h % #kAvatarColours + 1]
    return Color(c[1], c[2], c[3], 1)
end

local watchingPicture = nil

-- The initials show until a picture has arrived in the avatar, then the picture alone.
local function ShowAvatar(t, player)
    local image = TransformExt.FindImage(t, 'Avatar')
    local initials = TransformExt.FindText(t, 'Avatar/Initials')
    image.color = ColourOf(tostring(player.name))
    initials.text = Initials(player.name)
    if watchingPicture ~= nil then Main.RemoveUpdate(watchingPicture) watchingPicture = nil end
    if not player.avatar or player.avatar == '' then
        image.sprite = nil  -- an earlier player's picture is not this one's
        return
    end
    watchingPicture = Main.AddUpdate(function()
        if image.sprite == nil then return end
        image.color = Color(1, 1, 1, 1)
        initials.text = ''
        Main.RemoveUpdate(watchingPicture)
        watchingPicture = nil
    end)
    CForLuaUtils.LoadSpriteByUrl(image, player.avatar)
end

function Lobby.SetPlayer(player)
    Lobby.player = player
    local t = Screens.Get('Lobby').transform
    TransformExt.FindText(t, 'PlayerName').text = player.name
    ShowAvatar(t, player)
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
