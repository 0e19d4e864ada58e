-- GameMain: the game's main module. Start loads the lobby layout from its package and shows it;
-- the application events arrive here once the game has started.
local Main = require('Common.Main')

GameMain = {}

local kLobbyLayout = 'UI/Lobby/Lobby'

function GameMain.Start()
    local host = LuaManager.Instance
    local runner = LuaHelper.AddMissingComponent(host.gameObject, 'TaskRunner')
    local loader = ABundleManager.Instance:LoadAssetAsync(kLobbyLayout .. '.layout.json', 'Layout')
    if loader == nil then
        Logger.LogError('GameMain: the lobby layout is not in the packages')
        return
    end
    runner:YieldAndCallback(loader, function()
        loader:Dispose()
        GameMain.lobby = Layout.Instantiate(kLobbyLayout)
        Logger.Log('GameMain: lobby shown')
    end)
end

function GameMain.OnLevelWasLoaded() end
function GameMain.OnApplicationQuit() end
function GameMain.OnApplicationEnter() end
function GameMain.OnApplicationLeave() end

GameMain.Main = Main
return GameMain
