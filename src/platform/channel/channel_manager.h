#pragma once
// The process-wide facade of the distribution channel: the channel object, the version numbers
// the launch sequence reads from the version configuration, and one-shot callback slots through
// which a channel SDK reports back (none is wired in; the scripts drive them).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "src/common/singleton.h"
#include "src/platform/channel/base_channel.h"

namespace zintra {

class ChannelManager : public Singleton<ChannelManager> {
public:
    std::unique_ptr<BaseChannel> channel;  // empty until Init succeeds
    std::string channelName;
    std::string appVersion;  // "major.minor.patch", set by the launch sequence
    std::int32_t buildVersion = 0;
    std::int32_t serverVersion = 0;

    std::function<void()> onInitCompleted;
    std::function<void()> onActionSucceed;
    std::function<void()> onActionFailed;
    std::function<void(int)> onActionProgressValueChange;

    using Singleton<ChannelManager>::Init;
    // Stores the name and makes its channel. False, with the reason in `error` and the channel
    // left as it was, for a name that is no ChannelType member.
    bool Init(std::string_view name, std::string& error);
    // A new channel for that exact member name: AndroidChannel for "Android_Release", a
    // TestChannel for every other member; empty (and the reason in `error`) for any other text.
    static std::unique_ptr<BaseChannel> CreateChannel(std::string_view name, std::string& error);

    // True without a channel: until one exists the build is treated as a development build.
    bool IsDevelop() const;
    std::string GetProductName() const;
    std::string BundleID() const;

    void InitSDK(std::function<void()> callback);
    void OnInitSDKCompleted(const std::string& msg);
    void OnInstallGameFinished(bool succeed) { OnActionFinshed(succeed); }
    void OnActionFinshed(bool succeed);
    void OnActionProgressValueChange(int progress);
    void Dispose() {}
};

}  // namespace zintra
