#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/engine/core/recorder.h"

namespace engine {
namespace {

using test::Journal;
using test::Recorder;

// A recorder whose activation hook runs an action once: a hook that changes the tree mid-walk.
struct OnEnableOnce : Recorder {
    std::function<void()> onEnable;
    using Recorder::Recorder;
    void OnEnable() override {
        Recorder::OnEnable();
        if (auto f = std::exchange(onEnable, nullptr)) f();
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() { world.SetClock(std::make_unique<FixedStepClock>(0.02)); }
    Journal journal;
    World world;
};

TEST_F(LifecycleTest, OneFrameRunsTheHooksInOrder) {
    world.CreateObject("a")->AddComponent<Recorder>(journal, "a");
    world.render = [&](World&) { journal.push_back("render"); };
    world.Frame();
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.FixedUpdate", "render"}));
    journal.clear();
    world.Frame();
    EXPECT_EQ(journal, (Journal{"a.Update", "a.LateUpdate", "a.FixedUpdate", "render"})) << "Start runs once";
}

TEST_F(LifecycleTest, AComponentAddedDuringAFrameStartsBeforeItsFirstUpdate) {
    struct Spawner : Component {
        Journal* journal = nullptr;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            world().CreateObject("late")->AddComponent<Recorder>(*journal, "late");
        }
    };
    world.CreateObject("spawner")->AddComponent<Spawner>()->journal = &journal;
    world.Frame();
    EXPECT_EQ(journal, (Journal{"late.Awake", "late.OnEnable"})) << "no every-frame hook in the frame it was added";
    journal.clear();
    world.Frame();
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "late.Start");
    EXPECT_EQ(journal[1], "late.Update");
}

// First runs go in the order components were added, whatever order they became live in: one
// activated by an earlier component's Start runs in the same pass when it was added after that
// component, and in the next frame when it was added before.
TEST_F(LifecycleTest, FirstRunsFollowTheOrderOfAddingEvenWhenActivatedByAStart) {
    struct Activator : Component {
        Journal* journal = nullptr;
        std::vector<SceneObject*> wake;
        void Start() override {
            journal->push_back("act.Start");
            for (SceneObject* o : wake) o->SetActive(true);
        }
    };
    SceneObject* early = world.CreateObject("early");
    early->SetActive(false);
    early->AddComponent<Recorder>(journal, "early");
    SceneObject* b = world.CreateObject("b");
    b->SetActive(false);
    b->AddComponent<Recorder>(journal, "b");
    auto* act = world.CreateObject("act")->AddComponent<Activator>();
    act->journal = &journal;
    SceneObject* late = world.CreateObject("late");
    late->SetActive(false);
    late->AddComponent<Recorder>(journal, "late");
    world.CreateObject("a")->AddComponent<Recorder>(journal, "a");
    b->SetActive(true);  // live after a, added before it
    act->wake = {late, early};
    journal.clear();
    world.Frame();
    const Journal starts = [&] {
        Journal s;
        for (const auto& e : journal)
            if (e.ends_with("Start")) s.push_back(e);
        return s;
    }();
    EXPECT_EQ(starts, (Journal{"b.Start", "act.Start", "late.Start", "a.Start"}));
    journal.clear();
    world.Frame();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal[0], "early.Start") << "added before the activator: its pass had gone by";
}

// Only the hooks a class has are called, including those it inherits from a class between it
// and Component; a component destroyed at once by another's Start is never started.
TEST_F(LifecycleTest, HookListsHoldWhatEachClassOverridesAndLoseTheDestroyed) {
    struct LateOnly : Component {
        Journal* journal = nullptr;
        void LateUpdate() override { journal->push_back("late.LateUpdate"); }
    };
    struct Ticker : Component {
        Journal* journal = nullptr;
        void Update() override { journal->push_back(tag + ".Update"); }
        std::string tag = "ticker";
    };
    struct DerivedTicker : Ticker {};
    struct Killer : Component {
        SceneObject* victim = nullptr;
        void Start() override { world().DestroyImmediate(victim); }
    };
    world.CreateObject("late")->AddComponent<LateOnly>()->journal = &journal;
    auto* derived = world.CreateObject("derived")->AddComponent<DerivedTicker>();
    derived->journal = &journal;
    derived->tag = "derived";
    world.CreateObject("killer")->AddComponent<Killer>()->victim = world.CreateObject("victim");
    // Added after the killer, destroyed by its Start before its own turn.
    auto* victimObject = world.Find("victim");
    victimObject->AddComponent<Recorder>(journal, "victim");
    journal.clear();
    world.Frame();
    EXPECT_EQ(journal, (Journal{"victim.OnDisable", "victim.OnDestroy", "derived.Update", "late.LateUpdate"}));
    EXPECT_EQ(world.componentCount(), 3u);
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationAndDisableEnableFollowTheTree) {
    SceneObject* parent = world.CreateObject("parent");
    parent->SetActive(false);
    SceneObject* child = world.CreateObject("child", parent);
    child->AddComponent<Recorder>(journal, "c");
    world.Frame();
    EXPECT_TRUE(journal.empty()) << "nothing runs below an inactive parent";
    parent->SetActive(true);
    EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable"}));
    journal.clear();
    parent->SetActive(false);
    EXPECT_EQ(journal, (Journal{"c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    journal.clear();
    world.Frame();
    EXPECT_TRUE(journal.empty());
}

// Activating a tree walks it once, but a hook on the way may switch or move an object above the
// rest of the walk: what comes after must see the tree as it is then, not as the walk began.
TEST_F(LifecycleTest, AHookThatChangesTheTreeMidWalkIsSeenByTheRestOfTheWalk) {
    SceneObject* top = world.CreateObject("top");
    SceneObject* shelf = world.CreateObject("shelf");
    shelf->SetActive(false);
    SceneObject* a = world.CreateObject("a", top);
    SceneObject* c = world.CreateObject("c", top);
    SceneObject* b = world.CreateObject("b", top);
    SceneObject* bb = world.CreateObject("bb", b);
    top->SetActive(false);
    auto* first = a->AddComponent<OnEnableOnce>(journal, "a");
    c->AddComponent<Recorder>(journal, "c");
    b->AddComponent<OnEnableOnce>(journal, "b")->onEnable = [&] { b->SetParent(shelf, false); };
    bb->AddComponent<Recorder>(journal, "bb");

    first->onEnable = [&] { top->SetActive(false); };
    top->SetActive(true);
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "a.OnDisable"}))
        << "c and b are below a parent switched off by a's OnEnable";
    journal.clear();

    top->SetActive(true);
    EXPECT_EQ(journal, (Journal{"a.OnEnable", "c.Awake", "c.OnEnable", "b.Awake", "b.OnEnable", "b.OnDisable"}))
        << "b's OnEnable moved b under the inactive shelf, before the walk reached bb";
    EXPECT_FALSE(bb->activeInHierarchy());
}

// Moves and switches that leave a subtree as active as it was call no hook; those that change it
// call each one once, below the moved object too.
TEST_F(LifecycleTest, MovesAndSwitchesCallHooksExactlyWhenTheyChangeWhatIsActive) {
    struct Case {
        const char* what;
        bool startOff;  // item starts below the inactive root (and has never been active)
        std::function<void(SceneObject* item, SceneObject* leaf, SceneObject* on2, SceneObject* off)> act;
        Journal want;
    };
    const Case cases[] = {
        {"active to active", false, [](auto* item, auto*, auto* on2, auto*) { item->SetParent(on2, false); }, {}},
        {"active to a root", false, [](auto* item, auto*, auto*, auto*) { item->SetParent(nullptr, true); }, {}},
        {"active to inactive", false, [](auto* item, auto*, auto*, auto* off) { item->SetParent(off, false); },
         {"item.OnDisable", "leaf.OnDisable"}},
        {"inactive to active", true, [](auto* item, auto*, auto* on2, auto*) { item->SetParent(on2, false); },
         {"item.Awake", "item.OnEnable", "leaf.Awake", "leaf.OnEnable"}},
        {"switched below an inactive parent", true,
         [](auto* item, auto* leaf, auto*, auto*) {
             leaf->SetActive(false);
             item->SetActive(false);
             item->SetActive(true);
             leaf->SetActive(true);
         },
         {}},
        {"switched off below an inactive parent, then moved out", true,
         [](auto* item, auto*, auto* on2, auto*) {
             item->SetActive(false);
             item->SetParent(on2, false);
             item->SetActive(true);
         },
         {"item.Awake", "item.OnEnable", "leaf.Awake", "leaf.OnEnable"}},
        {"inactive parent switched on", true, [](auto*, auto*, auto*, auto* off) { off->SetActive(true); },
         {"item.Awake", "item.OnEnable", "leaf.Awake", "leaf.OnEnable"}},
    };
    for (const Case& c : cases) {
        Journal j;
        World w;
        SceneObject* on = w.CreateObject("on");
        SceneObject* on2 = w.CreateObject("on2");
        SceneObject* off = w.CreateObject("off");
        off->SetActive(false);
        SceneObject* item = w.CreateObject("item", c.startOff ? off : on);
        SceneObject* leaf = w.CreateObject("leaf", item);
        item->AddComponent<Recorder>(j, "item");
        leaf->AddComponent<Recorder>(j, "leaf");
        j.clear();
        c.act(item, leaf, on2, off);
        EXPECT_EQ(j, c.want) << c.what;
        const bool active = item->activeInHierarchy();
        for (SceneObject* o : {item, leaf})
            EXPECT_EQ(o->components().front()->isActiveAndEnabled(), active && o->activeSelf()) << c.what;
    }
}

// An activation hook that moves an object the walk has not reached yet, to a parent as active as
// the old one, still leaves that object's components enabled.
TEST_F(LifecycleTest, AnObjectMovedAwayByAnActivationHookIsStillActivated) {
    SceneObject* top = world.CreateObject("top");
    SceneObject* other = world.CreateObject("other");
    top->SetActive(false);
    SceneObject* a = world.CreateObject("a", top);
    SceneObject* b = world.CreateObject("b", top);
    a->AddComponent<OnEnableOnce>(journal, "a")->onEnable = [&] { b->SetParent(other, false); };
    b->AddComponent<Recorder>(journal, "b");
    top->SetActive(true);
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    EXPECT_TRUE(b->components().front()->isActiveAndEnabled());
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    struct Killer : Component {
        SceneObject* victim = nullptr;
        Journal* journal = nullptr;
        void Update() override {
            if (!victim) return;
            world().Destroy(victim);
            journal->push_back(victim->isPendingDestroy() ? "pending" : "gone");
            victim = nullptr;
        }
    };
    SceneObject* victim = world.CreateObject("victim");
    victim->AddComponent<Recorder>(journal, "v");
    world.Frame();
    journal.clear();
    world.CreateObject("killer")->AddComponent<Killer>();
    world.Frame();  // the killer starts
    journal.clear();
    auto* killer = world.Find("killer")->GetComponent<Killer>();
    killer->victim = victim;
    killer->journal = &journal;
    world.Frame();
    // The victim may still get this frame's hooks; it is gone only at the end of the frame.
    ASSERT_FALSE(journal.empty());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "pending"), journal.end());
    EXPECT_EQ(journal[journal.size() - 2], "v.OnDisable");
    EXPECT_EQ(journal.back(), "v.OnDestroy");
    EXPECT_EQ(world.Find("victim"), nullptr);
}

TEST_F(LifecycleTest, SceneChangeKeepsMarkedRootsAndTellsEveryone) {
    SceneObject* boot = world.CreateObject("Boot");
    boot->SetSurvivesSceneChange(true);
    boot->AddComponent<Recorder>(journal, "boot");
    SceneObject* level = world.CreateObject("Level");
    level->AddComponent<Recorder>(journal, "level");
    world.CreateObject("marked child", level)->SetSurvivesSceneChange(true);
    world.sceneBuilder = [&](World& w, const std::string& name) {
        journal.push_back("build:" + name);
        w.CreateObject("NewLevel")->AddComponent<Recorder>(journal, "new");
    };
    world.Frame();
    journal.clear();
    world.LoadScene("Round");
    EXPECT_EQ(world.sceneName(), "Round");
    EXPECT_EQ(world.Find("Level"), nullptr);
    EXPECT_EQ(world.Find("marked child"), nullptr) << "only a root's mark counts";
    EXPECT_NE(world.Find("Boot"), nullptr);
    const Journal want{"level.OnDisable", "level.OnDestroy", "build:Round", "new.Awake", "new.OnEnable",
                       "boot.SceneLoaded:Round", "new.SceneLoaded:Round"};
    EXPECT_EQ(journal, want);
}

TEST_F(LifecycleTest, FocusQuitAndFixedStepsReachComponents) {
    world.CreateObject("a")->AddComponent<Recorder>(journal, "a");
    world.time.fixedDeltaTime = 0.01f;  // two physics steps per 0.02 s frame
    world.Frame();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), 2);
    journal.clear();
    world.SetFocus(false);
    world.SetFocus(true);
    world.Quit();
    EXPECT_EQ(journal, (Journal{"a.Focus:0", "a.Focus:1", "a.Quit"}));
    EXPECT_TRUE(world.quitRequested());
}

// A component whose frame hooks were dropped gets no Update, LateUpdate or FixedUpdate again, the
// others keep theirs in their order, and its other hooks still come, its destruction included.
TEST_F(LifecycleTest, DroppedFrameHooksStopWhileTheOtherHooksGoOn) {
    world.CreateObject("a")->AddComponent<Recorder>(journal, "a");
    SceneObject* quiet = world.CreateObject("quiet");
    auto* dropped = quiet->AddComponent<Recorder>(journal, "quiet");
    world.CreateObject("c")->AddComponent<Recorder>(journal, "c");
    world.Frame();  // the starts
    world.DropFrameHooks(dropped);
    journal.clear();
    world.Frame();
    EXPECT_EQ(journal, (Journal{"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate", "a.FixedUpdate", "c.FixedUpdate"}));
    journal.clear();
    quiet->SetActive(false);
    world.SetFocus(false);
    world.Destroy(quiet);
    world.Frame();
    EXPECT_EQ(journal, (Journal{"quiet.OnDisable", "a.Focus:0", "c.Focus:0", "a.Update", "c.Update", "a.LateUpdate",
                                "c.LateUpdate", "a.FixedUpdate", "c.FixedUpdate", "quiet.OnDestroy"}));
}

// Drops another component's frame hooks from its own Update, once.
struct HookDropper : Recorder {
    using Recorder::Recorder;
    Component* target = nullptr;
    void Update() override {
        Recorder::Update();
        if (target) world().DropFrameHooks(std::exchange(target, nullptr));
    }
};

// The Updates of one frame, in order.
Journal UpdatesOf(World& world, Journal& journal) {
    journal.clear();
    world.Frame();
    Journal updates;
    for (const std::string& line : journal)
        if (line.ends_with(".Update")) updates.push_back(line);
    return updates;
}

// Hooks dropped during a frame leave that frame's walk as it was (nothing skipped, nothing run
// twice); the lists are squeezed afterwards, and a component found in them later is found where
// the squeezing moved it.
TEST_F(LifecycleTest, HooksDroppedDuringAFrameLeaveItsWalkWhole) {
    auto* a = world.CreateObject("a")->AddComponent<Recorder>(journal, "a");
    auto* b = world.CreateObject("b")->AddComponent<HookDropper>(journal, "b");
    auto* c = world.CreateObject("c")->AddComponent<Recorder>(journal, "c");
    world.Frame();  // the starts

    b->target = a;  // already walked in this frame: c must still come
    EXPECT_EQ(UpdatesOf(world, journal), (Journal{"a.Update", "b.Update", "c.Update"}));
    EXPECT_EQ(UpdatesOf(world, journal), (Journal{"b.Update", "c.Update"}));

    world.DropFrameHooks(c);  // between frames
    auto* d = world.CreateObject("d")->AddComponent<Recorder>(journal, "d");
    world.Frame();  // d's start
    EXPECT_EQ(UpdatesOf(world, journal), (Journal{"b.Update", "d.Update"}));

    b->target = d;  // not walked yet in this frame: it does not come
    EXPECT_EQ(UpdatesOf(world, journal), (Journal{"b.Update"}));
    world.DropFrameHooks(b);  // found after two squeezes moved it
    EXPECT_EQ(UpdatesOf(world, journal), Journal{});
}

}  // namespace
}  // namespace engine
