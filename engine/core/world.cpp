#include "engine/core/world.h"

#include <algorithm>
#include <cassert>

namespace engine {

thread_local World* World::current_ = nullptr;

World::World() : clock_(std::make_unique<FixedStepClock>(1.0 / 60.0)) {
    previous_ = current_;
    current_ = this;
}

World::~World() {
    // Hooks of the departing objects still see a whole world.
    while (!roots_.empty()) DestroyImmediate(roots_.back().get());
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
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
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

void World::Unregister(Component* c) {
    std::size_t i = c->registry_index_;
    if (i < components_.size() && components_[i] == c) {
        components_[i] = nullptr;
        ++dead_components_;
    }
}

std::size_t World::componentCount() const { return components_.size() - dead_components_; }

void World::DestroyTree(SceneObject* object) {
    // Children first, then this object's components: a parent's OnDestroy may still look at
    // nothing below it, which is what a caller expects after a subtree is gone.
    for (std::size_t i = object->children_.size(); i-- > 0;) DestroyTree(object->children_[i].get());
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
            auto& list = c->object_->components_;
            std::erase_if(list, [&](auto& p) { return p.get() == c; });
        }
        if (!pending_objects_.empty()) {
            SceneObject* o = pending_objects_.front();
            DestroyImmediate(o);
        }
    }
    if (dead_components_ > 64 && dead_components_ * 2 > components_.size()) {
        std::erase(components_, nullptr);
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->registry_index_ = i;
        dead_components_ = 0;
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
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->active_self_) continue;
        if (o->name_ == nameOrPath) return o;
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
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
        if (!r->survives_) doomed.push_back(r.get());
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

    ForEachLive([](Component* c) {
        if (!c->started_) {
            c->started_ = true;
            c->Start();
        }
    });
    ForEachLive([](Component* c) {
        if (c->started_) c->Update();
    });
    tasks_.Step();
    ForEachLive([](Component* c) {
        if (c->started_) c->LateUpdate();
    });

    if (time.fixedDeltaTime > 0.0f) {
        fixed_accumulator_ += scaled;
        int steps = 0;
        const double step = static_cast<double>(time.fixedDeltaTime);
        while (fixed_accumulator_ + 1e-9 >= step && steps < maxFixedStepsPerFrame) {
            fixed_accumulator_ -= step;
            ++steps;
            ForEachLive([](Component* c) {
                if (c->started_) c->FixedUpdate();
            });
        }
        if (steps == maxFixedStepsPerFrame && fixed_accumulator_ >= step) fixed_accumulator_ = 0.0;
    }

    if (render) render(*this);
    FlushDestroys();
    if (scene_pending_) {
        scene_pending_ = false;
        in_frame_ = false;
        RunSceneLoad(std::move(pending_scene_));
    }
    in_frame_ = false;
}

}  // namespace engine
