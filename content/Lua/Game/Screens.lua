-- Game.Screens: the game's screens are layouts from the UI package, loaded once and shown one
-- at a time. Show(name) hides the screen that is up and shows (building on first use) the named one.
local Screens = {}

-- Every screen and every layout the screens build from, each once: its name and its layout. A
-- new screen is one line here (docs/scripting.md, "Adding a screen").
local kScreens = {
    {'Login', 'UI/Lobby/Login'},
    {'Lobby', 'UI/Lobby/Lobby'},
    {'Result', 'UI/Lobby/Result'},
    {'History', 'UI/Lobby/History'},
    {'HistoryRow', 'UI/Lobby/HistoryRow'},
    {'WatchButton', 'UI/Lobby/WatchButton'},
}

local built, current = {}, nil
local kPaths = {}
for _, screen in ipairs(kScreens) do kPaths[screen[1]] = screen[2] end

-- Loads every screen's layout, then calls done().
function Screens.Load(done)
    local runner = LuaHelper.AddMissingComponent(LuaManager.Instance.gameObject, 'TaskRunner')
    local function Next(i)
        if i > #kScreens then done() return end
        local path = kScreens[i][2]
        local loader = ABundleManager.Instance:LoadAssetAsync(path .. '.layout.json', 'Layout')
        if loader == nil then
            error('Screens: the layout ' .. path .. ' is not in the packages')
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
        local path = kPaths[name]
        if path == nil then error('Screens: no screen named ' .. tostring(name) .. ' in the list', 2) end
        built[name] = Layout.Instantiate(path)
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
