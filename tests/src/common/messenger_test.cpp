/*
 * Checks the message table that maps a name to its listeners: registering, broadcasting and
 * removing, the exceptions for mismatched signatures, and what a scene change leaves behind. The
 * table is static and shared by the whole program, so the fixture empties it around each test. The
 * world in the fixture is there for the scene change.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "src/common/messenger.h"
#include "src/common/messenger_helper.h"

namespace zintra {
namespace {

class MessengerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Messenger::eventTable.clear();
        Messenger::permanentMessages.clear();
    }
    // Empties the tables again, since the listeners left in them may refer to locals of the test
    // that has just ended.
    void TearDown() override { SetUp(); }
    engine::World world;
};

TEST_F(MessengerTest, BroadcastReachesListenersInOrderAndRemoveDropsTheName) {
    std::vector<std::string> seen;
    Callback<int> a = [&](int v) { seen.push_back("a" + std::to_string(v)); };
    // Removal later goes by the callback itself, so the test keeps what it registered: its own
    // variable here, and the value AddListener returns for the bare lambda below.
    Messenger::AddListener("score", a);
    auto b = Messenger::AddListener<int>("score", [&](int v) { seen.push_back("b" + std::to_string(v)); });
    Messenger::Broadcast("score", 7);
    EXPECT_EQ(seen, (std::vector<std::string>{"a7", "b7"}));

    Messenger::RemoveListener("score", a);
    Messenger::Broadcast("score", 8);
    EXPECT_EQ(seen.back(), "b8");
    EXPECT_EQ(seen.size(), 3u);
    Messenger::RemoveListener("score", b);
    EXPECT_EQ(Messenger::eventTable.count("score"), 0u);

    Messenger::Broadcast("score", 9);  // no entry: nothing happens
    Messenger::RemoveListener("never", a);
    EXPECT_EQ(seen.size(), 3u);
}

// The first listener fixes the signature of a name. A later listener or broadcast of another type
// throws, and the exact texts are compared.
TEST_F(MessengerTest, MixedSignaturesRaiseWithTheirTexts) {
    Messenger::AddListener("paused", Callback<>([] {}));
    try {
        Messenger::AddListener<int>("paused", [](int) {});
        FAIL() << "no ListenerException";
    } catch (const ListenerException& e) {
        EXPECT_STREQ(e.what(),
                     "Attempting to add listener with inconsistent signature for event type paused. Current listeners have "
                     "type Callback<> and listener being added has type Callback<int>");
    }
    Messenger::AddListener<std::string>("named", [](std::string) {});
    try {
        Messenger::Broadcast("named");
        FAIL() << "no BroadcastException";
    } catch (const BroadcastException& e) {
        EXPECT_STREQ(e.what(), "Broadcasting message \"named\" but listeners have a different signature than the broadcaster.");
    }
    EXPECT_THROW(Messenger::Broadcast("named", 1), BroadcastException);
    // The type is spelled out so that the literal is sent as a std::string, matching the listener.
    EXPECT_NO_THROW(Messenger::Broadcast<std::string>("named", "ok"));
}

TEST_F(MessengerTest, SceneChangeKeepsOnlyPermanentNames) {
    Messenger::AddListener("kept", Callback<>([] {}));
    Messenger::AddListener("dropped", Callback<>([] {}));
    Messenger::MarkAsPermanent("kept");
    // Marking a name twice must leave a single entry.
    Messenger::MarkAsPermanent("kept");
    EXPECT_EQ(Messenger::permanentMessages.size(), 1u);
    // The test never creates this helper itself, yet it must exist by now.
    ASSERT_NE(MessengerHelper::current, nullptr);
    EXPECT_EQ(MessengerHelper::current->sceneObject().name(), "MessengerHelper");

    world.LoadScene("Lobby");
    world.Frame();
    EXPECT_EQ(Messenger::eventTable.count("kept"), 1u);
    EXPECT_EQ(Messenger::eventTable.count("dropped"), 0u);
}

TEST_F(MessengerTest, RemovedUIMgrOnBroadDropsEveryListener) {
    int calls = 0;
    Messenger::AddListener("ui", Callback<>([&] { ++calls; }));
    Messenger::AddListener("ui", Callback<>([&] { ++calls; }));
    Messenger::RemovedUIMgrOnBroad("ui");
    Messenger::Broadcast("ui");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Messenger::eventTable.empty());
}

TEST_F(MessengerTest, AListenerRemovingItselfDoesNotDisturbTheBroadcast) {
    int calls = 0;
    // Declared before it is assigned because the lambda needs it by reference; a copy taken inside
    // the initialiser would still be the empty callback.
    Callback<> self;
    self = Callback<>([&] { ++calls; Messenger::RemoveListener("tick", self); });
    Messenger::AddListener("tick", self);
    Messenger::AddListener("tick", Callback<>([&] { ++calls; }));
    Messenger::Broadcast("tick");
    // Both listeners run although the first removes itself on the way. The second broadcast
    // reaches only the other one, so the count goes from 2 to 3.
    EXPECT_EQ(calls, 2);
    Messenger::Broadcast("tick");
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace zintra
