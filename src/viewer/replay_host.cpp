/*
 * Holds one replay viewer per process and moves it between asked for, up and gone. Open parses the
 * text and leaves a pending record, and Close leaves a flag; neither touches the world.
 * BetweenFrames then does the work outside a frame, in a fixed order: notice a viewer whose scene
 * has gone, carry out a close, open what is pending, or else pass on a waiting seek. The cameras,
 * muting and time scale are put back on take-down.
 */
#include "src/viewer/replay_host.h"

#include <utility>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/round/board/bubble_system.h"
#include "src/replay/replay_file.h"
#include "src/round/scene/round_fx.h"
#include "src/viewer/replay_overlay.h"
#include "src/viewer/replay_playback.h"
#include "src/viewer/replay_view.h"

namespace zintra {

namespace {

struct HostState {
    ReplayHost::ClockFactory makeClock;
    std::optional<ReplayRecord> pending;
    std::function<void()> onClosed;
    bool closeAsked = false;
    std::optional<ReplayView> view;
    engine::World* world = nullptr;           // the world the viewer is up in
    engine::SceneObject* root = nullptr;      // its round scene
    std::vector<engine::SceneObject*> setAside;  // the game's cameras switched off meanwhile
};

HostState& State() {
    static HostState state;
    return state;
}

// Compares addresses without following `object`, so a pointer to a root that has since been
// destroyed can be asked about.
bool IsRoot(engine::World& world, const engine::SceneObject* object) {
    for (std::size_t i = 0; i < world.rootCount(); ++i)
        if (world.GetRoot(i) == object) return true;
    return false;
}

void SetCamerasAside(engine::World& world) {
    for (std::size_t i = 0; i < world.rootCount(); ++i) {
        engine::SceneObject* root = world.GetRoot(i);
        // Roots that were already off are not noted, so RestoreCameras leaves them off.
        if (root->name() == "UICamera" && root->activeSelf()) {
            root->SetActive(false);
            State().setAside.push_back(root);
        }
    }
}

void RestoreCameras(engine::World& world) {
    for (engine::SceneObject* camera : State().setAside)
        if (IsRoot(world, camera)) camera->SetActive(true);
    State().setAside.clear();
}

// Forgets the viewer; its objects are gone or go now.
void TakeDown(engine::World& world, bool destroy) {
    HostState& s = State();
    s.view.reset();
    if (destroy && s.root && IsRoot(world, s.root)) world.DestroyImmediate(s.root);
    s.root = nullptr;
    s.world = nullptr;
    RestoreCameras(world);
    RoundFx::SetMuted(false);
    // A paused or stopped playback leaves the scale at 0, which would freeze the game's own timed
    // play.
    world.time.timeScale = 1.0f;
}

}  // namespace

void ReplayHost::SetClockFactory(ClockFactory makeClock) { State().makeClock = std::move(makeClock); }

bool ReplayHost::Open(const std::string& text, std::function<void()> onClosed, std::string& error) {
    HostState& s = State();
    if (IsOpen()) {
        error = "a replay is already shown";
        return false;
    }
    if (BubbleSystem::instance) {
        error = "a round is being played";
        return false;
    }
    // Read into a local first: a failed read leaves the host's state as it was.
    ReplayRecord record;
    if (!ReadReplayText(text, record, error)) return false;
    s.pending = std::move(record);
    s.onClosed = std::move(onClosed);
    s.closeAsked = false;
    return true;
}

void ReplayHost::Close() {
    if (IsOpen()) State().closeAsked = true;
}

bool ReplayHost::IsOpen() {
    const HostState& s = State();
    return s.pending.has_value() || s.view.has_value();
}

ReplayView* ReplayHost::view() {
    HostState& s = State();
    return s.view ? &*s.view : nullptr;
}

void ReplayHost::BetweenFrames(engine::World& world) {
    HostState& s = State();
    // A scene change took the viewer with it: nothing is left to close or call back.
    if (s.view && s.world == &world && !IsRoot(world, s.root)) {
        TakeDown(world, false);
        s.onClosed = nullptr;
    }
    if (s.closeAsked) {
        s.closeAsked = false;
        s.pending.reset();
        if (s.view && s.world == &world) TakeDown(world, true);
        // Emptied before the call because the callback may itself call Open, whose new onClosed
        // must not be wiped afterwards.
        if (auto done = std::move(s.onClosed)) {
            s.onClosed = nullptr;
            done();
        }
        return;
    }
    if (s.pending) {
        ReplayRecord record = std::move(*s.pending);
        s.pending.reset();
        // Before the viewer's scene is built, or its own camera of the same name would be switched
        // off too.
        SetCamerasAside(world);
        // A copy, so that the factory is still there for the next viewer.
        ClockFactory makeClock = s.makeClock;
        if (!makeClock) makeClock = [] { return std::make_unique<engine::FixedStepClock>(1.0 / 60.0); };
        s.view = OpenReplay(world, record, std::move(makeClock));
        s.world = &world;
        s.root = s.view->playback->scene().root;
        // Pressed inside a frame, so it just asks; the take-down waits for the next BetweenFrames.
        s.view->overlay->AddBackButton([] { ReplayHost::Close(); });
        return;
    }
    if (s.view && s.world == &world) s.view->playback->ApplyPending();
}

}  // namespace zintra
