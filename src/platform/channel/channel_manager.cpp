#include "src/platform/channel/channel_manager.h"

#include <utility>

#include "src/common/logger.h"
#include "src/platform/channel/android_channel.h"
#include "src/platform/channel/channel_type.h"
#include "src/platform/channel/test_channel.h"
#include "src/net/game_const.h"

namespace zintra {

bool ChannelManager::Init(std::string_view name, std::string& error) {
    channelName = std::string(name);
    auto made = CreateChannel(name, error);
    if (!made) {
        Logger::LogError("ChannelManager.Init: {0}", error);
        return false;
    }
    channel = std::move(made);
    return true;
}

std::unique_ptr<BaseChannel> ChannelManager::CreateChannel(std::string_view name, std::string& error) {
    const auto type = ParseChannelType(name);
    if (!type) {
        error = "unknown channel \"" + std::string(name) +
                "\"; the channels are DevelopTest, IOS_Debug, IOS_Release and Android_Release";
        return nullptr;
    }
    if (*type == ChannelType::Android_Release) return std::make_unique<AndroidChannel>();
    return std::make_unique<TestChannel>();
}

bool ChannelManager::IsDevelop() const { return !channel || channel->IsDevelopVersion(); }

std::string ChannelManager::GetProductName() const {
    return channel ? channel->GetProductName() : std::string(GameConst::PRODUCT_FALLBACK_WORD());
}

std::string ChannelManager::BundleID() const {
    if (channel) return channel->GetBundleID();
    // Every channel answers the build's bundle id; asking before the channel exists is a bug of
    // the caller, but the request it is building must still name the application.
    Logger::LogError("ChannelManager.BundleID read before Init");
    return std::string(GameConst::BUNDLE_ID());
}

void ChannelManager::InitSDK(std::function<void()> callback) {
    onInitCompleted = std::move(callback);
    if (!channel) {
        Logger::LogError("ChannelManager.InitSDK before Init");
        return;
    }
    channel->Init();
    channel->DataTrackInit();
}

void ChannelManager::OnInitSDKCompleted(const std::string& /*msg*/) {
    Logger::platChannel = channelName;
    // Taken out of its slot before it runs, so a callback that arms the slot again keeps its
    // new callback and never destroys the one that is running.
    if (auto done = std::exchange(onInitCompleted, nullptr)) done();
}

void ChannelManager::OnActionFinshed(bool succeed) {
    // The callback runs with the slots still in place (it may report progress one last time), and
    // a copy of it runs, so clearing the slots afterwards never destroys the function running.
    // The slots are one-shot: what the callback arms again is cleared with them.
    if (succeed) {
        if (auto succeeded = onActionSucceed) succeeded();
    } else if (auto failed = onActionFailed) {
        failed();
    }
    onActionSucceed = nullptr;
    onActionFailed = nullptr;
    onActionProgressValueChange = nullptr;
}

void ChannelManager::OnActionProgressValueChange(int progress) {
    // A copy runs, so the slot may be replaced from inside the callback.
    if (auto progressed = onActionProgressValueChange) progressed(progress);
}

}  // namespace zintra
