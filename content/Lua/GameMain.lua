-- GameMain: the game's main module. Start logs the device in as a guest (welcoming a new device
-- first), then shows the lobby; Play asks the server for a round, the result screen submits it
-- and shows the verdict, and every screen leads back to the lobby, where the music plays. The
-- application events arrive here once the game has started. The back key's exit notice is the
-- host's, on every screen; closing the window during a round asks first. Whatever the server
-- must hear about a round waits in the outbox until it has answered, and what a run left there
-- is sent after the next login.
local Main = require('Common.Main')
local Net = require('Game.Net')
local Screens = require('Game.Screens')
local Settings = require('Game.Settings')
local Lobby = require('Game.Lobby')
local Round = require('Game.Round')
local Result = require('Game.Result')
local History = require('Game.History')
local Login = require('Game.Login')
local Watch = require('Game.Watch')
local Outbox = require('Game.Outbox')

GameMain = {}

local playing = false
local StartRound
local kLobbyMusic = '01'

local function Play()
    if playing then return end
    playing = true
    Lobby.SetPlayEnabled(false)
    Lobby.SetStatus('Starting a round...')
    Settings.StopMusic()
    -- What is still waiting goes first: a new round closes the player's open one on the server,
    -- which would then refuse a record of it sent later.
    Outbox.SendAll(function(_, all)
        if not all then
            playing = false
            Lobby.SetPlayEnabled(true)
            Lobby.SetStatus('Your last round is not sent yet. Try again in a moment.')
            Settings.PlayMusic(kLobbyMusic)
            return
        end
        StartRound()
    end)
end

StartRound = function()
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

-- What an earlier run could not send (the server was away, the game was closed or crashed):
-- sent now, its verdict told in the lobby and listed in the history.
local function SendLeftOver()
    Outbox.SendAll(function(sent)
        local balance = nil
        for _, entry in ipairs(sent) do
            Logger.Log('GameMain: the ' .. entry.kind .. ' of round ' .. entry.round_id .. ' from before was sent')
            if entry.kind == 'submit' and entry.data ~= nil then
                Lobby.SetStatus('Your last round was judged: ' .. tostring(entry.data.verdict) ..
                                ', prize ' .. tostring(entry.data.prize) .. ' coins')
                balance = entry.data.balance
            end
        end
        if balance ~= nil then Lobby.SetBalance(balance) end
    end)
end

local function LoggedIn(player)
    -- The lobby first: a picture loader leaves a hidden image alone, and a picture already on
    -- disk arrives at once.
    BackToLobby()
    Lobby.SetPlayer(player)
    Logger.Log('GameMain: lobby shown for ' .. player.name)
    SendLeftOver()
end

function GameMain.Start()
    -- The launch's progress view has done its job once the scripts run.
    if UILauncher.Instance ~= nil then UILauncher.Instance:HidLauncher() end
    Screens.Load(function()
        Lobby.Bind(Play, History.Show)
        Result.Bind(BackToLobby)
        History.Bind(BackToLobby)
        Watch.Start()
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

-- The window's close button, or the system ending the game: during a round the player is asked
-- first, the system is not (Round.AskToQuit).
function GameMain.OnApplicationCloseRequest(bySystem) return Round.AskToQuit(bySystem) end

function GameMain.OnLevelWasLoaded() end
function GameMain.OnApplicationQuit() end
function GameMain.OnApplicationEnter() end
function GameMain.OnApplicationLeave() end

GameMain.Main = Main
return GameMain
