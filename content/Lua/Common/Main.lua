-- Common.Main: the first module the script host loads. It defines the per-frame globals the host
-- reads right after loading it ("Update", "LateUpdate", "FixedUpdate"); game modules hook into the
-- frame through Main.AddUpdate and friends instead of redefining the globals. The dispatch loops
-- allocate nothing, so an idle game keeps Lua's memory flat.
local Main = {}

-- An updater may add or remove updaters (itself among them) while its list is being called: a
-- removal then leaves a hole (false) that the loop steps over and that is closed once the call of
-- the list is over; one added runs from the next call. (A list left marked running by an error
-- is closed at the end of its next call.)
local function List() return {running = false, holes = false} end
local updaters, lateUpdaters, fixedUpdaters = List(), List(), List()

local function Add(list, fn)
    assert(type(fn) == 'function', 'a function is expected')
    list[#list + 1] = fn
    return fn
end

local function Remove(list, fn)
    for i = #list, 1, -1 do
        if list[i] == fn then
            if list.running then
                list[i] = false
                list.holes = true
            else
                table.remove(list, i)
            end
            return true
        end
    end
    return false
end

local function CloseHoles(list)
    local n = 0
    for i = 1, #list do
        local fn = list[i]
        list[i] = nil
        if fn then
            n = n + 1
            list[n] = fn
        end
    end
    list.holes = false
end

local function Dispatch(list, a, b)
    list.running = true
    for i = 1, #list do
        local fn = list[i]
        if fn then fn(a, b) end
    end
    list.running = false
    if list.holes then CloseHoles(list) end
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

function Update(deltaTime, unscaledDeltaTime) Dispatch(updaters, deltaTime, unscaledDeltaTime) end
function LateUpdate() Dispatch(lateUpdaters) end
function FixedUpdate(fixedDeltaTime) Dispatch(fixedUpdaters, fixedDeltaTime) end

return Main
