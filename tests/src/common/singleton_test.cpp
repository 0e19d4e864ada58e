/*
 * Checks the two singleton bases: one whose instance is a component living in the engine world,
 * and one that is a plain object. Small test types count their Init and Dispose calls, which shows
 * when an instance is built, reused or given up. Instances are held in statics, so the tests have
 * to let go of them at the end.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "src/common/component_singleton.h"
#include "src/common/singleton.h"

namespace zintra {
namespace {

struct AudioDesk : ComponentSingleton<AudioDesk> {
    int inits = 0;
    int disposes = 0;
    void Init() override { ++inits; }
    void Dispose() override { ++disposes; }
};

// Overrides nothing, so the hooks must have defaults; as a second type it shows that both managers
// end up below the same Boot object.
struct PackageDesk : ComponentSingleton<PackageDesk> {};

class ComponentSingletonTest : public ::testing::Test {
protected:
    // The components belong to the fixture's world and go with it, so a pointer kept in a static
    // would lead the next test to a destroyed object.
    void TearDown() override {
        AudioDesk::mInstance = nullptr;
        PackageDesk::mInstance = nullptr;
    }
    engine::World world;
};

TEST_F(ComponentSingletonTest, MadeOnDemandBelowOneSharedBoot) {
    AudioDesk* audio = AudioDesk::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->sceneObject().name(), "AudioDesk");
    EXPECT_EQ(audio->inits, 1);
    engine::SceneObject* boot = audio->sceneObject().parent();
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(boot->name(), "Boot");
    EXPECT_TRUE(boot->survivesSceneChange());

    PackageDesk* packages = PackageDesk::Instance();
    EXPECT_EQ(packages->sceneObject().parent(), boot);
    EXPECT_EQ(AudioDesk::Instance(), audio);

    // The frame gives the scene change its chance to destroy objects before the pointer is
    // compared.
    world.LoadScene("Lobby");
    world.Frame();
    EXPECT_EQ(AudioDesk::Instance(), audio) << "managers survive scene changes";
}

// Components added by hand register themselves: the first becomes the instance, and the second is
// initialised and kept across scenes but does not replace it.
TEST_F(ComponentSingletonTest, FirstPlacedComponentWinsAndBothInit) {
    engine::SceneObject* view = world.CreateObject("LaunchView");
    auto* first = view->AddComponent<AudioDesk>();
    auto* second = world.CreateObject("Other")->AddComponent<AudioDesk>();
    EXPECT_EQ(AudioDesk::Instance(), first);
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(second->inits, 1);
    EXPECT_TRUE(view->survivesSceneChange());
    EXPECT_TRUE(second->sceneObject().survivesSceneChange());
    EXPECT_EQ(view->parent(), nullptr) << "a manager placed by hand stays where it is";
}

TEST_F(ComponentSingletonTest, DestroySelfDisposesAndForgets) {
    AudioDesk* audio = AudioDesk::Instance();
    audio->DestroySelf();
    EXPECT_EQ(audio->disposes, 1);
    EXPECT_EQ(AudioDesk::mInstance, nullptr);
    world.Frame();
    AudioDesk* again = AudioDesk::Instance();
    EXPECT_NE(again, nullptr);
    // The count is per object, so 1 means a fresh component; the old one initialised again would
    // show 2.
    EXPECT_EQ(again->inits, 1);
}

// The static counters add up over all instances, while inits starts at zero in each new one.
struct Notice : Singleton<Notice> {
    static inline int built = 0;
    static inline int disposed = 0;
    int inits = 0;
    void Init() override { ++inits; ++built; }
    void Dispose() override { ++disposed; }
};

TEST(Singleton, ReleaseThenInstanceBuildsAFreshOneWithoutDispose) {
    Notice* first = Notice::Instance();
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(Notice::Instance(), first);
    Notice::Release();
    Notice* second = Notice::Instance();
    EXPECT_EQ(second->inits, 1);
    EXPECT_EQ(Notice::built, 2);
    // Release drops the instance without calling Dispose.
    EXPECT_EQ(Notice::disposed, 0);
    Notice::Release();
}

}  // namespace
}  // namespace zintra
