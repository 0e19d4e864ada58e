-- GameMain: the game's main module. Start logs the device in as a guest (welcoming a new device
-- first), then shows the lobby; Play asks the server for a round, the result screen submits it
-- and shows the verdict, and every screen leads back to the lobby, where the music plays. The
-- application events arrive here once the game has started. The back key's exit notice is the
-- host's, on every screen.
local Main = require('Common.Main')
local Net = require('Game.Net')
local Screens = require('Game.Screens')
local Settings = require('Game.Settings')
local Lobby = require('Game.Lobby')
local Round = require('Game.Round')
local Result = require('Game.Result')
local History = require('Game.History')
local Login = require('Game.Login')

GameMain = {}

local playing = false
local kLobbyMusic = '01'

local function Play()
    if playing then return end
    playing = true
    Lobby.SetPlayEnabled(false)
    Lobby.SetStatus('Starting a round...')
    Settings.StopMusic()
    Round.Start(function(summary, why)
        if summary == nil then
            playing = false
            Lobby.SetPlayEnabled(true)
            Lobby.SetStatus(why)
            Lobby.Show()
            Settings.PlayMusic(kLobbyMusic)
            return
        end
        Result.Show(summary, function(answer)
            if answer ~= nil then Lobby.SetBalance(answer.balance) end
        end)
    end, function(code, msg)
        playing = false
        Lobby.SetPlayEnabled(true)
        Lobby.SetStatus('No round: ' .. msg)
        Settings.PlayMusic(kLobbyMusic)
    end)
end

local function BackToLobby()
    playing = false
    Lobby.SetPlayEnabled(true)
    Lobby.SetStatus('')
    Lobby.Show()
    Settings.PlayMusic(kLobbyMusic)
end

local function LoggedIn(player)
    -- The lobby first: a picture loader leaves a hidden image alone, and a picture already on
    -- disk arrives at once.
    BackToLobby()
    Lobby.SetPlayer(player)
    Logger.Log('GameMain: lobby shown for ' .. player.name)
end

function GameMain.Start()
    -- The launch's progress view has done its job once the scripts run.
    if UILauncher.Instance ~= nil then UILauncher.Instance:HidLauncher() end
    Screens.Load(function()
        Lobby.Bind(Play, History.Show)
        Result.Bind(BackToLobby)
        History.Bind(BackToLobby)
        if not Login.HasLoggedInBefore() then
            Login.Welcome(LoggedIn)
            return
        end
        Lobby.Show()
        Lobby.SetStatus('Logging in...')
        Lobby.SetPlayEnabled(false)
        Net.Login(LoggedIn)
    end)
end

function GameMain.OnLevelWasLoaded() end
function GameMain.OnApplicationQuit() end
function GameMain.OnApplicationEnter() end
function GameMain.OnApplicationLeave() end

GameMain.Main = Main
return GameMain
