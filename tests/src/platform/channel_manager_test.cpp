/*
 * Checks how the channel manager turns a name into a channel, what it answers with and without
 * one, and when its callbacks fire. Init picks the channel, InitSDK arms a callback, and
 * OnInitSDKCompleted later fires it. The action callbacks share one lifetime: finishing an action
 * clears them together. The two kinds of callback empty their slots at different moments, which
 * decides whether a callback can arm its own slot again. Manager and log channel are process-wide
 * state, so the fixture resets both.
 */
#include "src/platform/channel/channel_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "src/common/logger.h"
#include "src/platform/channel/android_channel.h"
#include "src/platform/channel/channel_type.h"
#include "src/platform/channel/test_channel.h"
#include "src/net/game_const.h"

namespace zintra {
namespace {

// Each test starts from a fresh manager, as the process would.
struct ChannelFixture : ::testing::Test {
    ChannelFixture() { ChannelManager::Release(); }
    ~ChannelFixture() override {
        // Callbacks armed by a test refer to its local variables, which are gone by now. Releasing
        // the manager keeps a later test from reaching them.
        ChannelManager::Release();
        // Completing the SDK start overwrites this static, so it is put back for the tests that
        // follow.
        Logger::platChannel = "outnet";
    }
    ChannelManager& manager() { return *ChannelManager::Instance(); }
    // Init with its reason kept in `error`.
    bool Init(std::string_view name) { return manager().Init(name, error); }
    // Holds the reason of the latest failed Init.
    std::string error;
};

TEST_F(ChannelFixture, EachMemberNameMakesItsChannel) {
    struct Case {
        const char* name;
        bool android;
    } cases[] = {
        {"Android_Release", true},
        {"DevelopTest", false},
        {"IOS_Debug", false},
        {"IOS_Release", false},  // the iOS release build counts as a development build
    };
    for (const auto& c : cases) {
        // Starts each name without a channel, so a leftover from the previous name cannot pass for
        // the new one.
        ChannelManager::Release();
        ASSERT_TRUE(Init(c.name)) << c.name;
        EXPECT_EQ(manager().channelName, c.name);
        // Both casts are checked, so a channel that is neither type, or none at all, fails too.
        EXPECT_EQ(dynamic_cast<AndroidChannel*>(manager().channel.get()) != nullptr, c.android) << c.name;
        EXPECT_EQ(dynamic_cast<TestChannel*>(manager().channel.get()) != nullptr, !c.android) << c.name;
        EXPECT_EQ(manager().IsDevelop(), !c.android) << c.name;
        EXPECT_EQ(manager().BundleID(), GameConst::BUNDLE_ID());
        EXPECT_EQ(manager().GetProductName(), GameConst::PRODUCT_NAME());
        EXPECT_EQ(manager().channel->GetServerVersion(), 1);
        EXPECT_EQ(manager().channel->GetCompanyName(), GameConst::COMPANY_CODE());
    }
}

// Names match exactly: other casing, a trailing space and the empty string are refused. So is "3",
// although it is the number of Android_Release, because numbers are not read as names.
TEST_F(ChannelFixture, NamesThatAreNoMemberLeaveTheChannelAsItWas) {
    for (const char* bad : {"android_release", "Android_Release ", "", "3", "ANDROID_RELEASE"}) {
        std::string reason;
        EXPECT_EQ(ChannelManager::CreateChannel(bad, reason), nullptr) << bad;
        EXPECT_NE(reason.find("unknown channel"), std::string::npos);
        EXPECT_FALSE(Init(bad)) << bad;
        // Init passes on the same reason that CreateChannel gives.
        EXPECT_EQ(error, reason);
        EXPECT_EQ(manager().channel, nullptr);
    }
    ASSERT_TRUE(Init("Android_Release"));
    // A failed Init after a good one must not drop the channel already in use.
    EXPECT_FALSE(Init("Nope"));
    EXPECT_NE(dynamic_cast<AndroidChannel*>(manager().channel.get()), nullptr);
}

TEST_F(ChannelFixture, WithoutAChannelTheBuildCountsAsDevelopment) {
    EXPECT_TRUE(manager().IsDevelop());
    // The product name falls back to a substitute word without a channel, while the bundle id
    // below does not depend on one.
    EXPECT_EQ(manager().GetProductName(), GameConst::PRODUCT_FALLBACK_WORD());
    // Requests built this early still name the application.
    EXPECT_EQ(manager().BundleID(), GameConst::BUNDLE_ID());
}

TEST(ChannelType, NamesRoundTripWithTheirValues) {
    // Only the first element spells out std::pair; it fixes the type that the braced elements
    // after it convert to.
    for (auto [type, value] : {std::pair{ChannelType::DevelopTest, 0}, {ChannelType::IOS_Debug, 1},
                               {ChannelType::IOS_Release, 2}, {ChannelType::Android_Release, 3}}) {
        EXPECT_EQ(static_cast<int>(type), value);
        EXPECT_EQ(ParseChannelType(ChannelTypeName(type)), type);
    }
}

TEST_F(ChannelFixture, InitCompletedFiresOnceAndSetsTheLogChannel) {
    ASSERT_TRUE(Init("DevelopTest"));
    int fired = 0;
    manager().InitSDK([&] { ++fired; });
    // InitSDK only stores the callback; the completion call is what fires it.
    EXPECT_EQ(fired, 0);
    manager().OnInitSDKCompleted("ignored");
    EXPECT_EQ(fired, 1);
    // The log channel takes the name given to Init, not the message passed to the completion.
    EXPECT_EQ(Logger::platChannel, "DevelopTest");

    // Changed by hand to show that a second completion sets the log channel again, even though the
    // callback is already spent.
    Logger::platChannel = "outnet";
    manager().OnInitSDKCompleted("");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Logger::platChannel, "DevelopTest");
}

// The slot has to be emptied before the callback runs. Clearing it afterwards would wipe out the
// callback armed from inside, and second would stay 0.
TEST_F(ChannelFixture, InitCallbackThatArmsItsSlotAgainKeepsTheNewOne) {
    ASSERT_TRUE(Init("DevelopTest"));
    int first = 0, second = 0;
    manager().InitSDK([&] {
        ++first;
        manager().onInitCompleted = [&] { ++second; };
    });
    manager().OnInitSDKCompleted("");
    manager().OnInitSDKCompleted("");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// The action's callback runs before its slots are cleared: progress it reports on the way out is
// still heard, and what it arms again is one-shot like the rest and goes with them.
TEST_F(ChannelFixture, ActionCallbackRunsBeforeTheSlotsAreCleared) {
    int done = 0;
    std::vector<int> progress;
    manager().onActionProgressValueChange = [&](int p) { progress.push_back(p); };
    manager().onActionSucceed = [&] {
        ++done;
        manager().OnActionProgressValueChange(100);
        manager().onActionSucceed = [&] { done += 10; };
    };
    manager().OnActionFinshed(true);
    // The first finish sets done to 1, reports 100 and arms a callback that adds 10. The slots are
    // then cleared, so this second finish finds nothing and done stays 1 instead of becoming 11.
    manager().OnActionFinshed(true);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(progress, std::vector<int>{100});
    EXPECT_FALSE(manager().onActionSucceed || manager().onActionProgressValueChange);
}

TEST_F(ChannelFixture, ActionFinishFiresOneSideAndClearsAllThreeSlots) {
    for (bool succeed : {true, false}) {
        int ok = 0, failed = 0;
        std::vector<int> progress;
        manager().onActionSucceed = [&] { ++ok; };
        manager().onActionFailed = [&] { ++failed; };
        manager().onActionProgressValueChange = [&](int p) { progress.push_back(p); };

        manager().OnActionProgressValueChange(10);
        manager().OnActionProgressValueChange(60);
        // A finished install ends the action just as OnActionFinshed does, firing one side and
        // clearing all three slots.
        manager().OnInstallGameFinished(succeed);
        manager().OnActionProgressValueChange(100);  // cleared: nobody hears it
        // Reports the opposite outcome, so a slot left armed on the other side would raise its
        // count and fail the checks below.
        manager().OnActionFinshed(!succeed);         // cleared too

        EXPECT_EQ(progress, (std::vector<int>{10, 60}));
        EXPECT_EQ(ok, succeed ? 1 : 0);
        EXPECT_EQ(failed, succeed ? 0 : 1);
        EXPECT_FALSE(manager().onActionSucceed || manager().onActionFailed || manager().onActionProgressValueChange);
    }
}

// InitSDK must keep the callback even with no channel to start, or whoever waits for completion
// would never be called.
TEST_F(ChannelFixture, InitSdkWithoutAChannelStillWaitsForCompletion) {
    int fired = 0;
    manager().InitSDK([&] { ++fired; });
    manager().OnInitSDKCompleted("");
    EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace zintra
