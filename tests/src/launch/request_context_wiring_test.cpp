/*
 * Checks that installing the request context makes RequestContext::Current() report values from
 * the platform, the engine and the initialised channel, and that removing it restores the
 * defaults. The fixture releases ChannelManager before installing and after removing, so channel
 * state set by one test does not carry into another.
 */
#include <gtest/gtest.h>

#include "engine/host/system_info.h"
#include "src/platform/channel/channel_manager.h"
#include "src/launch/request_context_wiring.h"
#include "src/net/request_context.h"
#include "tests/src/platform/bridge_fixture.h"

namespace zintra::test {
namespace {

struct RequestContextWiring : BridgeFixture {
    RequestContextWiring() {
        ChannelManager::Release();
        InstallRequestContext();
    }
    ~RequestContextWiring() override {
        RemoveRequestContext();
        ChannelManager::Release();
    }
};

TEST_F(RequestContextWiring, SignedRequestsCarryThePlatformAndChannelValues) {
    std::string error;
    ASSERT_TRUE(ChannelManager::Instance()->Init("DevelopTest", error)) << error;
    // Differs from the default of 1 checked below, so a reading of 7 shows the channel's value
    // arriving.
    ChannelManager::Instance()->serverVersion = 7;
    const RequestContext& ctx = RequestContext::Current();
    EXPECT_EQ(ctx.udid(), Platform::UDID());
    EXPECT_FALSE(ctx.udid().empty());
    EXPECT_EQ(ctx.timeZone(), Platform::TimeZone());
    EXPECT_EQ(ctx.language(), Platform::Language());
    EXPECT_EQ(ctx.deviceName(), engine::SystemInfo::deviceName());
    EXPECT_EQ(ctx.bundleID(), ChannelManager::Instance()->BundleID());
    EXPECT_EQ(ctx.serverVersion(), 7);

    RemoveRequestContext();
    EXPECT_EQ(RequestContext::Current().serverVersion(), 1) << "back to the build's own defaults";
}

}  // namespace
}  // namespace zintra::test
