-- Game.Screens: the game's screens are layouts from the UI package, loaded once and shown one
-- at a time. Show(name) hides the screen that is up and shows (building on first use) the named one.
local Screens = {}

local built, current = {}, nil
local kPaths = {Login = 'UI/Lobby/Login', Lobby = 'UI/Lobby/Lobby', Result = 'UI/Lobby/Result',
                History = 'UI/Lobby/History', HistoryRow = 'UI/Lobby/HistoryRow'}

-- Loads every screen's layout, then calls done().
function Screens.Load(done)
    local runner = LuaHelper.AddMissingComponent(LuaManager.Instance.gameObject, 'TaskRunner')
    local names = {'Login', 'Lobby', 'Result', 'History', 'HistoryRow'}
    local function Next(i)
        if i > #names then done() return end
        local loader = ABundleManager.Instance:LoadAssetAsync(kPaths[names[i]] .. '.layout.json', 'Layout')
        if loader == nil then
            Logger.LogError('Screens: the layout ' .. kPaths[names[i]] .. ' is not in the packages')
            return
        end
        runner:YieldAndCallback(loader, function()
            loader:Dispose()
            Next(i + 1)
        end)
    end
    Next(1)
end

function Screens.Get(name)
    if built[name] == nil then
        built[name] = Layout.Instantiate(kPaths[name])
        built[name]:SetActive(false)
    end
    return built[name]
end

-- A new copy of a layout that is not a screen (a row of a list), under parent.
function Screens.Instantiate(name, parent)
    return Layout.Instantiate(kPaths[name], parent)
end

function Screens.Show(name)
    if current ~= nil then Screens.Get(current):SetActive(false) end
    current = name
    local screen = nil
    if name ~= nil then
        screen = Screens.Get(name)
        screen:SetActive(true)
    end
    return screen
end

function Screens.Current() return current end

return Screens
