#pragma once
// Base of everything that lives on a scene object. The world calls the hooks, in this order per
// frame: first run (Start) for components that have not run yet, every frame (Update), then the
// due tasks, after every frame (LateUpdate), the physics steps (FixedUpdate), render, and the
// deferred destroys. Awake runs once when the component is added to an active object (or when its
// object first becomes active); OnEnable/OnDisable follow the active-and-enabled state.
#include <cstddef>
#include <functional>

#include "engine/core/life_token.h"
#include "engine/core/task.h"

namespace engine {

class SceneObject;
class Transform;
class World;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& sceneObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;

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

private:
    friend class SceneObject;
    friend class World;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    std::size_t registry_index_ = 0;  // place in the world's component list
    LifeToken life_;
};

}  // namespace engine
