/*
 * Checks the iOS bridge through its singleton, with only a bare world around it. Notification
 * statuses are fed in as strings and read back from the callback that GetNotifyAuthority stores,
 * and the remaining questions have fixed answers.
 */
#include "src/platform/ios_ext.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/host/system_info.h"

namespace zintra {
namespace {

struct IOSExtTest : ::testing::Test {
    // Drops the singleton, and with it the stored callback, which refers to locals of the finished
    // test.
    ~IOSExtTest() override { iOSExt::mInstance = nullptr; }
    engine::World world;
};

TEST_F(IOSExtTest, NotificationAuthorityIsGrantedAtOnceAndLaterStatusesMap) {
    iOSExt& ios = *iOSExt::Instance();
    std::vector<IOSNotifyStatus> heard;
    ios.OniOSNotifyAuthority("1");  // nobody waiting yet
    // Calls back with Authorized at once and keeps the function for later statuses. That gives six
    // results from five messages: "1" maps to Authorized, "0" to None and other text, even "01",
    // to Denied.
    ios.GetNotifyAuthority([&](IOSNotifyStatus s) { heard.push_back(s); });
    for (const char* status : {"1", "0", "2", "", "01"}) ios.OniOSNotifyAuthority(status);
    EXPECT_EQ(heard, (std::vector<IOSNotifyStatus>{IOSNotifyStatus::Authorized, IOSNotifyStatus::Authorized,
                                                   IOSNotifyStatus::None, IOSNotifyStatus::Denied,
                                                   IOSNotifyStatus::Denied, IOSNotifyStatus::Denied}));
    EXPECT_EQ(static_cast<int>(IOSNotifyStatus::Authorized), 2);
}

TEST_F(IOSExtTest, FixedAnswers) {
    iOSExt& ios = *iOSExt::Instance();
    EXPECT_EQ(ios.GetUDID(), engine::SystemInfo::deviceUniqueIdentifier());
    EXPECT_EQ(ios.GetATTState(), "1");
    EXPECT_EQ(ios.GetTimeZone(), "");
    EXPECT_FALSE(ios.IsConnectionAvailable());
    EXPECT_FALSE(ios.IsiOSSystemAvailable("13.0"));
    ios.PickerImageFinish("not an image");  // reported, nothing else
}

}  // namespace
}  // namespace zintra
