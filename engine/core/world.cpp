#include "engine/core/world.h"

#include <algorithm>
#include <cassert>

namespace engine {

thread_local World* World::current_ = nullptr;

namespace {
// Heap order for the pass of first runs: the earliest added on top.
bool AddedLater(const Component* a, const Component* b) { return a->registryIndex() > b->registryIndex(); }
}  // namespace

World::World() : clock_(std::make_unique<FixedStepClock>(1.0 / 60.0)) {
    previous_ = current_;
    current_ = this;
}

World::~World() {
    // Hooks of the departing objects still see a whole world.
    while (!roots_.empty()) DestroyImmediate(roots_.back());
    RunFrameEnd();
    if (current_ == this) current_ = previous_;
}

World* World::Current() { return current_; }

World& World::Get() {
    assert(current_ && "no engine::World is alive");
    return *current_;
}

SceneObject* World::CreateObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = obj.get();
    raw->parent_ = parent;
    raw->transform_.parent_ = parent ? &parent->transform_ : nullptr;
    (parent ? parent->children_ : roots_).push_back(obj.release());
    ++object_count_;
    return raw;
}

void World::Destroy(SceneObject* object) {
    if (!object || object->pending_destroy_) return;
    object->pending_destroy_ = true;
    pending_objects_.push_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    if (std::find(pending_components_.begin(), pending_components_.end(), component) ==
        pending_components_.end())
        pending_components_.push_back(component);
}

void World::Register(Component* c) {
    c->registry_index_ = components_.size();
    components_.push_back(c);
    for (int h = 0; h < Component::kHookLists; ++h) {
        if (!(c->hooks_ & (1 << h))) continue;
        c->hook_index_[h] = hook_lists_[h].size();
        hook_lists_[h].push_back(c);
    }
}

void World::DropFrameHooks(Component* c) {
    NullFrameHooks(c);
    hooks_dropped_ = true;
}

void World::NullFrameHooks(Component* c) {
    for (int h = 0; h < Component::kHookLists; ++h) {
        auto& list = hook_lists_[h];
        const std::size_t at = c->hook_index_[h];
        if ((c->hooks_ & (1 << h)) && at < list.size() && list[at] == c) list[at] = nullptr;
    }
    c->hooks_ = 0;
}

void World::Unregister(Component* c) {
    std::size_t i = c->registry_index_;
    if (i < components_.size() && components_[i] == c) {
        components_[i] = nullptr;
        ++dead_components_;
    }
    NullFrameHooks(c);
    switch (c->start_queue_) {
        case kPendingStart: pending_start_[c->start_slot_] = nullptr; break;
        case kStartDeferred: start_deferred_[c->start_slot_] = nullptr; break;
        case kStartPass:
            // Destroyed at once by another component's Start: rare enough to rebuild the heap.
            std::erase(start_pass_, c);
            std::make_heap(start_pass_.begin(), start_pass_.end(), AddedLater);
            break;
        default: break;
    }
    c->start_queue_ = kNotQueued;
}

std::size_t World::componentCount() const { return components_.size() - dead_components_; }

void World::DestroyTree(SceneObject* object) {
    // Children first, then this object's components: a parent's OnDestroy may still look at
    // nothing below it, which is what a caller expects after a subtree is gone.
    for (std::size_t i = object->children_.size(); i-- > 0;) DestroyTree(object->children_[i]);
    for (auto& c : object->components_) {
        if (c->destroyed_) continue;
        if (c->live_) {
            c->live_ = false;
            c->OnDisable();
        }
        c->destroyed_ = true;
        if (c->awoken_) c->OnDestroy();
        tasks_.StopAll(c.get());
        Unregister(c.get());
    }
    --object_count_;
}

void World::DestroyImmediate(SceneObject* object) {
    if (!object) return;
    DestroyTree(object);
    ++hierarchy_epoch_;
    std::erase(pending_objects_, object);
    // Also forget pending work on anything below it.
    std::erase_if(pending_objects_, [&](SceneObject* o) { return o->IsChildOf(object); });
    std::erase_if(pending_components_, [&](Component* c) { return c->sceneObject().IsChildOf(object); });
    auto owned = object->DetachChild(object);
    owned.reset();
}

void World::FlushDestroys() {
    // Destroy hooks may ask for more destroys; keep going until nothing is pending.
    while (!pending_components_.empty() || !pending_objects_.empty()) {
        auto comps = std::move(pending_components_);
        pending_components_.clear();
        for (Component* c : comps) {
            if (c->destroyed_) continue;
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
            tasks_.StopAll(c);
            Unregister(c);
            SceneObject* owner = c->object_;
            std::erase_if(owner->components_, [&](auto& p) { return p.get() == c; });  // deletes c
            ++owner->components_version_;
        }
        if (!pending_objects_.empty()) {
            SceneObject* o = pending_objects_.front();
            DestroyImmediate(o);
        }
    }
    if (CompactionDue()) CompactRegistry();
}

void World::CompactRegistry() {
    std::erase(components_, nullptr);
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->registry_index_ = i;
    dead_components_ = 0;
    CompactHookLists();
}

void World::CompactHookLists() {
    hooks_dropped_ = false;
    for (int h = 0; h < Component::kHookLists; ++h) {
        auto& list = hook_lists_[h];
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->hook_index_[h] = i;
    }
}

SceneObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        auto slash = nameOrPath.find('/');
        std::string_view first = nameOrPath.substr(0, slash);
        for (auto& r : roots_)
            if (r->name_ == first && r->activeInHierarchy())
                if (SceneObject* o = r->Find(nameOrPath.substr(slash + 1)); o && o->activeInHierarchy())
                    return o;
        return nullptr;
    }
    // Depth-first over the active objects, roots in order.
    std::vector<SceneObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->active_self_) continue;
        if (o->name_ == nameOrPath) return o;
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

template <class F> void World::ForEachLive(F&& f) {
    // Index loop: hooks add components. Those added now are not started and are skipped by the
    // callers that need started components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->live_) f(c);
    }
}

void World::RunPendingStarts() {
    // Starts run in the order the components were added, as one pass over the registry would:
    // a component that becomes live during another's Start runs in this pass when it was added
    // after that one, else in the next frame's.
    if (pending_start_.empty()) return;
    start_pass_.clear();
    start_deferred_.clear();
    for (Component* n : pending_start_)
        if (n) {
            n->start_queue_ = kStartPass;
            start_pass_.push_back(n);
        }
    pending_start_.clear();
    std::make_heap(start_pass_.begin(), start_pass_.end(), AddedLater);
    // What a Start made live joins this pass when it was added after that component.
    auto admit = [&](std::size_t after) {
        for (Component* n : pending_start_) {
            if (!n) continue;
            if (n->registry_index_ > after) {
                n->start_queue_ = kStartPass;
                start_pass_.push_back(n);
                std::push_heap(start_pass_.begin(), start_pass_.end(), AddedLater);
            } else {
                Queue(n, kStartDeferred, start_deferred_);
            }
        }
        pending_start_.clear();
    };
    while (!start_pass_.empty()) {
        std::pop_heap(start_pass_.begin(), start_pass_.end(), AddedLater);
        Component* c = start_pass_.back();
        start_pass_.pop_back();
        c->start_queue_ = kNotQueued;
        if (c->started_ || !c->live_) continue;  // becoming live again queues it again
        c->started_ = true;
        const std::size_t at = c->registry_index_;
        c->Start();
        admit(at);
    }
    for (Component* n : start_deferred_)
        if (n) Queue(n, kPendingStart, pending_start_);
    start_deferred_.clear();
}

template <int List> void World::RunHook() {
    // Index loop: hooks add components. Those added now are not started and are skipped.
    // The components lie apart in memory; fetching a few ahead overlaps the cache misses, which
    // are nearly all of the cost of a frame of empty hooks.
    constexpr std::size_t kAhead = 16;
    auto& list = hook_lists_[List];
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i + kAhead < list.size()) __builtin_prefetch(list[i + kAhead]);
        Component* c = list[i];
        if (!c || !c->live_ || !c->started_) continue;
        if constexpr (List == 0) c->Update();
        else if constexpr (List == 1) c->LateUpdate();
        else c->FixedUpdate();
    }
}

void World::LoadScene(std::string name) {
    if (in_frame_) {
        pending_scene_ = std::move(name);
        scene_pending_ = true;
        return;
    }
    RunSceneLoad(name);
}

void World::RunSceneLoad(const std::string& name) {
    std::vector<SceneObject*> doomed;
    for (auto& r : roots_)
        if (!r->survives_) doomed.push_back(r);
    for (SceneObject* o : doomed) DestroyImmediate(o);
    scene_name_ = name;
    if (sceneBuilder) sceneBuilder(*this, name);
    ForEachLive([&](Component* c) { c->OnSceneLoaded(scene_name_.c_str()); });
}

void World::SetFocus(bool focused) {
    ForEachLive([&](Component* c) { c->OnApplicationFocus(focused); });
}

void World::Quit() {
    if (quit_requested_) return;
    quit_requested_ = true;
    ForEachLive([](Component* c) { c->OnApplicationQuit(); });
}

void World::RequestClose(bool bySystem) {
    if (closeRequestHandler && closeRequestHandler(bySystem)) return;
    Quit();
}

void World::Frame() {
    in_frame_ = true;
    double dt = clock_->NextFrameDelta();
    ++time.frameCount;
    time.unscaledDeltaTime = static_cast<float>(dt);
    time.unscaledTime += dt;
    double scaled = dt * static_cast<double>(time.timeScale);
    time.deltaTime = static_cast<float>(scaled);
    time.time += scaled;

    input.BeginFrame();
    if (pollInput) pollInput(*this);

    // The frame's own steps are called only when they have something to do: a frame of a round
    // nothing draws is a few hundred instructions, and a call's saving of registers counts.
    // Before any walk of the hook lists, which must keep their entries in place while walked.
    if (hooks_dropped_) CompactHookLists();
    if (!pending_start_.empty()) RunPendingStarts();
    RunHook<0>();
    tasks_.Step();
    RunHook<1>();

    if (time.fixedDeltaTime > 0.0f) {
        fixed_accumulator_ += scaled;
        int steps = 0;
        const double step = static_cast<double>(time.fixedDeltaTime);
        while (fixed_accumulator_ + 1e-9 >= step && steps < maxFixedStepsPerFrame) {
            fixed_accumulator_ -= step;
            ++steps;
            RunHook<2>();
        }
        if (steps == maxFixedStepsPerFrame && fixed_accumulator_ >= step) fixed_accumulator_ = 0.0;
    }

    if (render) render(*this);
    if (!pending_components_.empty() || !pending_objects_.empty() || CompactionDue()) FlushDestroys();
    if (scene_pending_) {
        scene_pending_ = false;
        in_frame_ = false;
        RunSceneLoad(std::move(pending_scene_));
    }
    in_frame_ = false;
    if (!frame_end_.empty()) RunFrameEnd();
}

void World::RunFrameEnd() {
    // An action may ask for another; that one waits for the next frame's end.
    if (frame_end_.empty()) return;
    auto actions = std::move(frame_end_);
    frame_end_.clear();
    for (auto& action : actions) action();
}

}  // namespace engine
