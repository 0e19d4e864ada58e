#pragma once
// Base of everything that lives on a scene object. The world calls the hooks, in this order per
// frame: first run (Start) for components that have not run yet, every frame (Update), then the
// due tasks, after every frame (LateUpdate), the physics steps (FixedUpdate), render, and the
// deferred destroys. Awake runs once when the component is added to an active object (or when its
// object first becomes active); OnEnable/OnDisable follow the active-and-enabled state.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeinfo>

#include "engine/core/life_token.h"
#include "engine/core/task.h"

namespace engine {

class SceneObject;
class TaskScheduler;
class Transform;
class World;

namespace detail {
struct TaskRecord;
// The running tasks of one owner, in start order (kept by the scheduler).
struct TaskList {
    TaskRecord* first = nullptr;
    TaskRecord* last = nullptr;
};
}  // namespace detail

// The per-frame hooks a component class overrides. The world keeps a list per hook of only the
// components that have it, so a frame costs nothing for components that would run an empty hook.
enum ComponentHook : std::uint8_t {
    kHookUpdate = 1,
    kHookLateUpdate = 2,
    kHookFixedUpdate = 4,
};

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& sceneObject() const { return *object_; }
    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, on an object that is active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const { return live_; }
    bool isDestroyed() const { return destroyed_; }
    // Expires when this component is deleted.
    const LifeToken& life() const { return life_; }

    // Tasks owned by this component; they end when it is destroyed.
    TaskHandle StartTask(Task task);
    // Runs `action` after `seconds` of game time (a zero wait lasts until the next frame), as a
    // task of this component: it never runs once the component is destroyed or the task stopped.
    TaskHandle StartDelayed(float seconds, std::function<void()> action);
    void StopTask(TaskHandle handle);
    void StopAllTasks();

    template <class T> T* GetComponent() const;
    // Place among the world's components in the order they were added (changes as gone ones are
    // dropped; the order never does).
    std::size_t registryIndex() const { return registry_index_; }

    // --- hooks, called by the world only ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnSceneLoaded(const char* /*sceneName*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // The hooks class T declares itself or inherits from a class between it and Component.
    template <class T> static constexpr std::uint8_t HooksOf() {
        using Hook = void (Component::*)();
        return (std::is_same_v<decltype(&T::Update), Hook> ? 0 : kHookUpdate) |
               (std::is_same_v<decltype(&T::LateUpdate), Hook> ? 0 : kHookLateUpdate) |
               (std::is_same_v<decltype(&T::FixedUpdate), Hook> ? 0 : kHookFixedUpdate);
    }

private:
    friend class SceneObject;
    friend class TaskScheduler;
    friend class World;

    static constexpr int kHookLists = 3;

    // The flags a frame's hook walk reads sit right after the vtable pointer, in its cache line
    // at any 16-byte alignment the allocator gives the component.
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    // Which of the world's lists of components to start holds this one (start_slot_: where).
    std::uint8_t start_queue_ = 0;
    std::uint8_t hooks_ = kHookUpdate | kHookLateUpdate | kHookFixedUpdate;
    SceneObject* object_ = nullptr;
    // The object's transform and world, set with object_ (which never changes): read in nearly
    // every hook, they cost no call into the object.
    Transform* transform_ = nullptr;
    World* world_ = nullptr;
    std::size_t start_slot_ = 0;
    std::size_t registry_index_ = 0;  // place in the world's component list
    std::size_t hook_index_[kHookLists] = {};  // place in each of the world's hook lists
    detail::TaskList tasks_;  // what StopAllTasks stops
    LifeToken life_;
};

// dynamic_cast<T*>(c) for a component, remembered per dynamic type of `c`: where the T inside a
// complete object sits is fixed for its class, so after the first cast of each class the answer
// is a table look-up (components are looked up by type in every frame, up whole trees). The
// look-up is inline; only a class not seen yet (or pushed out of the table) pays for the cast.
namespace detail {
struct CastEntry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool is = false;
};
template <class T> [[gnu::noinline]] T* CastAndRemember(Component* c, const std::type_info* type, CastEntry& e) {
    T* t = dynamic_cast<T*>(c);
    e.type = type;
    e.is = t != nullptr;
    e.offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
    return t;
}
}  // namespace detail

template <class T> T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        static thread_local detail::CastEntry cache[16];
        const std::type_info* type = &typeid(*c);
        detail::CastEntry& e = cache[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 15];
        if (e.type != type) return detail::CastAndRemember<T>(c, type, e);
        return e.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
    }
}
template <class T> const T* ComponentCast(const Component* c) { return ComponentCast<T>(const_cast<Component*>(c)); }

}  // namespace engine
