-- Common.Main: the first module the script host loads. It defines the per-frame globals the host
-- reads right after loading it ("Update", "LateUpdate", "FixedUpdate"); game modules hook into the
-- frame through Main.AddUpdate and friends instead of redefining the globals. The dispatch loops
-- allocate nothing, so an idle game keeps Lua's memory flat.
local Main = {}

local updaters, lateUpdaters, fixedUpdaters = {}, {}, {}

local function Add(list, fn)
    assert(type(fn) == 'function', 'a function is expected')
    list[#list + 1] = fn
    return fn
end

local function Remove(list, fn)
    for i = #list, 1, -1 do
        if list[i] == fn then table.remove(list, i) return true end
    end
    return false
end

-- fn(deltaTime, unscaledDeltaTime), every frame.
function Main.AddUpdate(fn) return Add(updaters, fn) end
function Main.RemoveUpdate(fn) return Remove(updaters, fn) end
-- fn(), after every frame's updates.
function Main.AddLateUpdate(fn) return Add(lateUpdaters, fn) end
function Main.RemoveLateUpdate(fn) return Remove(lateUpdaters, fn) end
-- fn(fixedDeltaTime), every physics step.
function Main.AddFixedUpdate(fn) return Add(fixedUpdaters, fn) end
function Main.RemoveFixedUpdate(fn) return Remove(fixedUpdaters, fn) end

function Update(deltaTime, unscaledDeltaTime)
    for i = 1, #updaters do updaters[i](deltaTime, unscaledDeltaTime) end
end

function LateUpdate()
    for i = 1, #lateUpdaters do lateUpdaters[i]() end
end

function FixedUpdate(fixedDeltaTime)
    for i = 1, #fixedUpdaters do fixedUpdaters[i](fixedDeltaTime) end
end

return Main
