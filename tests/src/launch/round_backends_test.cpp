/*
 * Plays round sounds and vibrations through RoundFx with the backends installed, then checks both
 * ends: what reached AudioManager or the host plugin, and what RoundFx recorded. The record and
 * the audio manager instance are shared between tests, so the fixture clears them after each one.
 */
#include <gtest/gtest.h>

#include "engine/host/host_actions.h"
#include "src/audio/audio_manager.h"
#include "src/launch/round_backends.h"
#include "src/round/scene/round_fx.h"
#include "tests/src/platform/bridge_fixture.h"

namespace zintra::test {
namespace {

struct RoundBackendsTest : BridgeFixture {
    RoundBackendsTest() { InstallRoundBackends(); }
    ~RoundBackendsTest() override {
        RemoveRoundBackends();
        RoundFx::ClearRecord();
        AudioManager::mInstance = nullptr;
    }
};

TEST_F(RoundBackendsTest, RoundSoundsReachTheAudioManager) {
    RoundFx::PlaySound("13_2");
    RoundFx::PlaySound("19");
    const auto& requested = AudioManager::Instance()->requestedAudio;
    ASSERT_EQ(requested.size(), 2u);
    EXPECT_EQ(requested[0].name, "13_2");
    EXPECT_EQ(requested[1].name, "19");
    EXPECT_EQ(RoundFx::record().sounds, (std::vector<std::string>{"13_2", "19"}));
}

TEST_F(RoundBackendsTest, RoundVibrationsReachTheDeviceUnlessSwitchedOff) {
    RoundFx::StartVibrate(2);
    auto calls = plugin->CallsOf(engine::host_action::Vibrate);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].param, "100");

    engine::Prefs().SetInt("client_vibr", 0);
    // Argument 3 is recorded as 300, but with client_vibr at 0 the device count stays at the one
    // call made for argument 2.
    RoundFx::StartVibrate(3);
    EXPECT_EQ(plugin->CallsOf(engine::host_action::Vibrate).size(), 1u);
    EXPECT_EQ(RoundFx::record().vibrations, (std::vector<int>{100, 300})) << "the round records them all the same";
}

}  // namespace
}  // namespace zintra::test
