/*
 * Made for Android_Release, this channel reports server version 1, is never a development build
 * and starts no SDK.
 */
#pragma once
// The Android store build.
#include "src/platform/channel/base_channel.h"

namespace zintra {

class AndroidChannel : public BaseChannel {
public:
    int GetServerVersion() override { return 1; }
    void Init() override {}
    std::string GetBundleID() override;
    std::string GetProductName() override;
    bool IsDevelopVersion() override { return false; }
};

}  // namespace zintra
