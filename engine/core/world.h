#pragma once
// The loaded scenes, their clock and input, and the frame loop. One world is current at a time
// (the game has one; each test makes its own); engine code that the game reaches statically
// (finds, time, input) goes through World::Current().
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/task_scheduler.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace engine {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The most recently constructed world that is still alive.
    static World* Current();
    static World& Get();  // asserts there is one

    // --- objects ---
    SceneObject* CreateObject(std::string name = "SceneObject", SceneObject* parent = nullptr);
    // Deferred to the end of the current frame (or of the next one when called between frames).
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Now, hooks included. Not for use while the object's own hooks are running.
    void DestroyImmediate(SceneObject* object);
    // Runs the deferred destroys; the loop calls it at the end of each frame.
    void FlushDestroys();

    std::size_t rootCount() const { return roots_.size(); }
    SceneObject* GetRoot(std::size_t i) const { return roots_.at(i); }
    // An active object by name anywhere, or by path from a root ("UIRoot/TopLayer").
    SceneObject* Find(std::string_view nameOrPath) const;

    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c && !c->destroyed_ && (includeInactive || c->sceneObject().activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && !c->destroyed_ && (includeInactive || c->sceneObject().activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    // --- scenes ---
    // Destroys every root not marked to survive scene changes, builds the named scene through
    // the scene builder (if one is set), then tells every live component that the scene loaded.
    // Asked for during a frame, it happens at the end of that frame.
    void LoadScene(std::string name);
    const std::string& sceneName() const { return scene_name_; }
    std::function<void(World&, const std::string&)> sceneBuilder;

    // --- the frame ---
    void SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
    void Frame();
    bool inFrame() const { return in_frame_; }
    // Runs `action` once, when the current frame has ended (after its destroys and scene load),
    // or when the world goes, whichever comes first. Between frames it runs at the end of the next.
    void AtFrameEnd(std::function<void()> action) { frame_end_.push_back(std::move(action)); }
    // Stops calling the component's Update, LateUpdate and FixedUpdate, for the rest of its life:
    // for one whose frame hooks have nothing to do in this world (a button's tint where nothing
    // is drawn). Its other hooks go on as before.
    void DropFrameHooks(Component* c);
    // Focus changes and quit, from the backend (or a test).
    void SetFocus(bool focused);
    void Quit();
    bool quitRequested() const { return quit_requested_; }
    // The application is asked to close: by the player (the window's close button) or, with
    // `bySystem`, by the system (a termination signal, the platform ending the process), which
    // nobody is there to answer. When `closeRequestHandler` is set and returns true it has taken
    // the close over (it asks the player first, or winds down what must be kept, and quits
    // itself); otherwise the world quits at once.
    void RequestClose(bool bySystem = false);
    std::function<bool(bool bySystem)> closeRequestHandler;

    Time time;
    Input input;
    TaskScheduler& tasks() { return tasks_; }
    // Called after the input's edges are cleared: the backend pumps its events here.
    std::function<void(World&)> pollInput;
    // Called after the physics steps: the video backend draws here.
    std::function<void(World&)> render;
    // The loop on the real clock starts the next frame as soon as a task can go on, instead of
    // one frame per frame time: for stretches that only wait for work (the launch). See
    // engine/core/frame_pacing.h. Nothing of what a frame does changes, only when it starts.
    bool framesFollowWork = false;
    // Work on the main thread went on in this frame and can go on in the next one's hooks (a
    // loader finished, the next one may start): that frame starts at once, as after a worker's
    // wake. Taken by the loop's pacing.
    void AskForPromptFrame() { prompt_frame_ = true; }
    bool TakePromptFrame() { return std::exchange(prompt_frame_, false); }
    // At most this many physics steps per frame, so a long frame cannot snowball.
    int maxFixedStepsPerFrame = 8;

    std::size_t objectCount() const { return object_count_; }
    std::size_t componentCount() const;

private:
    friend class SceneObject;
    friend class Component;

    void Register(Component* c);
    void Unregister(Component* c);
    // The component is now active and enabled: queue it for its first run if it has not had one.
    void BecameLive(Component* c) {
        if (c->started_ || c->start_queue_ != kNotQueued) return;
        Queue(c, kPendingStart, pending_start_);
    }
    enum : std::uint8_t { kNotQueued, kPendingStart, kStartPass, kStartDeferred };
    static void Queue(Component* c, std::uint8_t queue, std::vector<Component*>& list) {
        c->start_queue_ = queue;
        c->start_slot_ = list.size();
        list.push_back(c);
    }
    void RunPendingStarts();
    template <int List> void RunHook();
    void CompactRegistry();
    // Squeezes the gone entries out of the hook lists, keeping the order of the rest.
    void CompactHookLists();
    // Takes the component off its hook lists, leaving null entries, which a walk skips.
    void NullFrameHooks(Component* c);
    // Enough of the registry is dead entries to squeeze them out, at the end of a frame.
    bool CompactionDue() const { return dead_components_ > 64 && dead_components_ * 2 > components_.size(); }
    void DestroyTree(SceneObject* object);
    void RunSceneLoad(const std::string& name);
    void RunFrameEnd();
    template <class F> void ForEachLive(F&& f);

    static thread_local World* current_;
    World* previous_ = nullptr;

    TaskScheduler tasks_{time};
    std::unique_ptr<Clock> clock_;
    OwnedObjects roots_;
    // Moves whenever an active flag or a parent changes anywhere: a walk down the tree that
    // calls hooks knows from it whether what it found about the objects above still holds.
    std::uint64_t hierarchy_epoch_ = 0;
    std::vector<Component*> components_;  // every component, in the order they were added
    std::size_t dead_components_ = 0;
    // Per hook (Update, LateUpdate, FixedUpdate): the components whose class has it, in the order
    // they were added; null where one has gone.
    std::vector<Component*> hook_lists_[Component::kHookLists];
    // Live components that have not run Start yet, in the order they became live; null where
    // one has gone.
    std::vector<Component*> pending_start_;
    std::vector<Component*> start_pass_;      // the first runs of the current frame, as a heap
    std::vector<Component*> start_deferred_;  // became live during it, to run next frame
    std::vector<SceneObject*> pending_objects_;
    std::vector<Component*> pending_components_;
    std::vector<std::function<void()>> frame_end_;
    std::string scene_name_;
    std::string pending_scene_;
    bool scene_pending_ = false;
    bool in_frame_ = false;
    // Hooks were dropped: their null entries go at the start of the next frame. A world that drops
    // a component's hooks keeps it, so its lists would keep the nulls for good.
    bool hooks_dropped_ = false;
    bool quit_requested_ = false;
    bool prompt_frame_ = false;
    double fixed_accumulator_ = 0.0;
    std::size_t object_count_ = 0;
};

}  // namespace engine
