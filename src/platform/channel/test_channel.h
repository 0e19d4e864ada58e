#pragma once
// Every build that is not the Android store build: development, and both iOS flavours (the iOS
// release build counts as a development build too, so it checks against the test servers).
#include "src/platform/channel/base_channel.h"

namespace zintra {

class TestChannel : public BaseChannel {
public:
    int GetServerVersion() override { return 1; }
    void Init() override {}
    std::string GetBundleID() override;
    std::string GetProductName() override;
    bool IsDevelopVersion() override { return true; }
};

}  // namespace zintra
