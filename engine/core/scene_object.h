#pragma once
// A named node of the scene tree. The world owns the roots, each object owns its children (in
// order) and its components. Objects are destroyed at the end of the frame in which Destroy was
// asked for, so pointers taken during a frame stay valid until it ends.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/transform.h"

namespace engine {

class SceneObject;
class World;

// Scene objects owned in order, deleted first to last with the list. Plain pointers rather than
// unique_ptr, so that taking one out of the middle (every re-parent does) moves memory in one go.
class OwnedObjects : public std::vector<SceneObject*> {
public:
    OwnedObjects() = default;
    OwnedObjects(const OwnedObjects&) = delete;
    OwnedObjects& operator=(const OwnedObjects&) = delete;
    ~OwnedObjects();
};

class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Unique for the life of the process, never reused: lets a system that remembers an object
    // across frames (the UI's pressed and hovered elements) tell it from a later one at the same
    // address.
    std::uint64_t instanceId() const { return instance_id_; }
    std::string tag = "Untagged";

    bool activeSelf() const { return active_self_; }
    // Active only when this object and every parent are.
    bool activeInHierarchy() const;
    void SetActive(bool active);

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Survives scene changes; only a root object's mark counts (its children go with it).
    bool survivesSceneChange() const { return survives_; }
    void SetSurvivesSceneChange(bool on) { survives_ = on; }
    bool isPendingDestroy() const { return pending_destroy_; }
    // Expires when this object is deleted (its transform goes with it).
    const LifeToken& life() const { return life_; }

    // --- hierarchy ---
    SceneObject* parent() const { return parent_; }
    SceneObject* root();
    std::size_t childCount() const { return children_.size(); }
    SceneObject* GetChild(std::size_t index) const { return children_.at(index); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    // Moves this object under `parent` (nullptr: a root), last among its new siblings. With
    // `worldPositionStays` the world position, rotation and scale are kept.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    bool IsChildOf(const SceneObject* ancestor) const;
    // Relative path of child names ("TopLayer/Title"), inactive children included.
    SceneObject* Find(std::string_view path) const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // --- components ---
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->hooks_ = Component::HooksOf<T>();
        Attach(std::move(c));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // Depth-first, this object first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Moves on whenever a component is added to this object or removed from it.
    std::uint64_t componentsVersion() const { return components_version_; }

private:
    friend class World;
    friend class Component;

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    // Brings every component below this object in line with its active-and-enabled state.
    void RefreshSubtree();
    // The same, with this object's activeInHierarchy() as just found.
    void RefreshSubtree(bool active);
    std::unique_ptr<SceneObject> DetachChild(SceneObject* child);

    World* world_;
    std::uint64_t instance_id_;
    std::string name_;
    bool active_self_ = true;
    bool survives_ = false;
    bool pending_destroy_ = false;
    int layer_ = Layers::Default;
    SceneObject* parent_ = nullptr;
    OwnedObjects children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t components_version_ = 0;
    Transform transform_{this};
    LifeToken life_;
};

template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }

}  // namespace engine
