#include "engine/core/scene_object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/world.h"

namespace engine {

namespace {
std::uint64_t next_instance_id = 1;

// Activation hooks running on this thread (Awake, OnEnable, OnDisable from a refresh or an
// attach). While none runs, every component is in line with its object's state; while one runs,
// the objects not refreshed yet may not be, and a move or a switch must refresh them itself.
thread_local int activation_depth = 0;
struct InActivation {
    InActivation() { ++activation_depth; }
    ~InActivation() { --activation_depth; }
    InActivation(const InActivation&) = delete;
    InActivation& operator=(const InActivation&) = delete;
};
}  // namespace

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), instance_id_(next_instance_id++), name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

OwnedObjects::~OwnedObjects() {
    for (SceneObject* o : *this) delete o;
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_self_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active_self_ == active) return;
    const bool parent_active = !parent_ || parent_->activeInHierarchy();
    active_self_ = active;
    ++world_->hierarchy_epoch_;
    // Under an inactive parent the subtree stays inactive either way: nothing to bring in line.
    if (parent_active || activation_depth > 0) RefreshSubtree(parent_active && active);
}

void SceneObject::RefreshSubtree() { RefreshSubtree(activeInHierarchy()); }

void SceneObject::RefreshSubtree(bool active) {
    const InActivation in_activation;
    const std::uint64_t epoch = world_->hierarchy_epoch_;
    // Index loops: a hook may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (active && !c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        bool want = active && c->enabled_ && !c->destroyed_;
        if (want && !c->live_) {
            c->live_ = true;
            world_->BecameLive(c);
            c->OnEnable();
        } else if (!want && c->live_) {
            c->live_ = false;
            c->OnDisable();
        }
    }
    // A child is active when this object is and it is itself, unless a hook has since changed
    // an active flag or a parent somewhere; then the child looks up its chain again.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        SceneObject* child = children_[i];
        if (!child->active_self_) continue;
        child->RefreshSubtree(world_->hierarchy_epoch_ == epoch ? active : child->activeInHierarchy());
    }
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->transform_ = &transform_;
    raw->world_ = world_;
    components_.push_back(std::move(c));
    ++components_version_;
    world_->Register(raw);
    if (activeInHierarchy()) {
        const InActivation in_activation;
        raw->awoken_ = true;
        raw->Awake();
        if (raw->enabled_ && !raw->destroyed_ && !raw->live_ && activeInHierarchy()) {
            raw->live_ = true;
            world_->BecameLive(raw);
            raw->OnEnable();
        }
    }
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

int SceneObject::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) return static_cast<int>(i);
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    int from = GetSiblingIndex();
    if (from < 0) return;
    int last = static_cast<int>(list.size()) - 1;
    int to = (index < 0 || index > last) ? last : index;
    if (to == from) return;
    SceneObject* self = list[from];
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, self);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject* child) {
    auto& list = child->parent_ ? child->parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), child);
    assert(it != list.end());
    list.erase(it);
    return std::unique_ptr<SceneObject>(child);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    assert(!parent || !parent->IsChildOf(this));  // a cycle would orphan the whole subtree
    if (parent && parent->IsChildOf(this)) return;
    // A move that leaves the subtree as active or inactive as it was changes no component's state.
    const bool was_active = activeInHierarchy();
    // The world placement is only read when it is to be kept.
    Vec3 pos, scale;
    float rot = 0.0f;
    if (worldPositionStays) {
        pos = transform_.position();
        rot = transform_.rotationZ();
        scale = transform_.lossyScale();
    }
    auto owned = DetachChild(this);
    parent_ = parent;
    transform_.parent_ = parent ? &parent->transform_ : nullptr;
    ++world_->hierarchy_epoch_;
    (parent ? parent->children_ : world_->roots_).push_back(owned.release());
    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetRotationZ(rot);
        Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        transform_.localScale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    }
    const bool active = activeInHierarchy();
    if (active != was_active || activation_depth > 0) RefreshSubtree(active);
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const SceneObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name_ == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur == this ? nullptr : const_cast<SceneObject*>(cur);
}

}  // namespace engine
