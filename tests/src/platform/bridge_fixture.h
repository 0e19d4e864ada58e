#pragma once
// A world with the Android bridge talking to a scripted host plugin, and a fresh in-memory
// preference store: the device side of every platform test.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/host/host_plugin.h"
#include "engine/host/scripted/scripted_host_plugin.h"
#include "engine/prefs/preference_store.h"
#include "src/net/game_const.h"
#include "src/platform/android_ext.h"
#include "src/platform/platform.h"

namespace zintra::test {

struct BridgeFixture : ::testing::Test {
    BridgeFixture() {
        world.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
        engine::HostPlugins::Register(AndroidExt::PLUGIN_CLASS, plugin);
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
    }
    ~BridgeFixture() override {
        engine::HostPlugins::Unregister(AndroidExt::PLUGIN_CLASS);
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
        AndroidExt::last_callback_delegate = nullptr;
        AndroidExt::mInstance = nullptr;
        Platform::deviceInfo = nullptr;
        Platform::appsflyerIdSource = nullptr;
        GameConst::DEBUG = debugBefore;
    }

    AndroidExt& bridge() { return *AndroidExt::Instance(); }

    engine::World world;
    std::shared_ptr<engine::ScriptedHostPlugin> plugin = std::make_shared<engine::ScriptedHostPlugin>();
    bool debugBefore = GameConst::DEBUG;
};

}  // namespace zintra::test
