// The distribution channel as scripts see it: ChannelType's members, the channels and the
// channel manager with the operations through which a channel SDK reports back (only scripts
// call those).
#include <stdexcept>
#include <string>

#include "src/platform/channel/android_channel.h"
#include "src/platform/channel/base_channel.h"
#include "src/platform/channel/channel_manager.h"
#include "src/platform/channel/channel_type.h"
#include "src/platform/channel/test_channel.h"
#include "src/scripting/lua/lua_binding.h"

using namespace zintra;

namespace {

// ChannelType's members as a table of numbers (ChannelType.Android_Release is 3).
struct ChannelTypeNames {};

}  // namespace

ZINTRA_LUA_BINDING(Channels) {
    b.Class<ChannelTypeNames>("ChannelType")
        .Constant("DevelopTest", static_cast<int>(ChannelType::DevelopTest))
        .Constant("IOS_Debug", static_cast<int>(ChannelType::IOS_Debug))
        .Constant("IOS_Release", static_cast<int>(ChannelType::IOS_Release))
        .Constant("Android_Release", static_cast<int>(ChannelType::Android_Release))
        // The member of that exact name, nil for anything else; and the name of a member.
        .Function("Parse", [](std::string_view name) -> std::optional<int> {
            if (auto t = ParseChannelType(name)) return static_cast<int>(*t);
            return std::nullopt;
        })
        .Function("Name", [](int value) {
            if (value < 0 || value > static_cast<int>(ChannelType::Android_Release))
                throw std::invalid_argument("no ChannelType has the value " + std::to_string(value));
            return std::string(ChannelTypeName(static_cast<ChannelType>(value)));
        });

    b.Class<BaseChannel>("BaseChannel")
        .Method("GetServerVersion", &BaseChannel::GetServerVersion)
        .Method("Init", &BaseChannel::Init)
        .Method("DataTrackInit", &BaseChannel::DataTrackInit)
        .Method("GetCompanyName", &BaseChannel::GetCompanyName)
        .Method("GetBundleID", &BaseChannel::GetBundleID)
        .Method("GetProductName", &BaseChannel::GetProductName)
        .Method("IsDevelopVersion", &BaseChannel::IsDevelopVersion);
    b.Class<AndroidChannel>("AndroidChannel").Base<BaseChannel>();
    b.Class<TestChannel>("TestChannel").Base<BaseChannel>();

    b.Class<ChannelManager>("ChannelManager")
        .Singleton([] { return ChannelManager::Instance(); })
        // Owned by the manager; nil until Init.
        .Property("channel", [](ChannelManager& m) { return m.channel.get(); })
        .Field("channelName", &ChannelManager::channelName)
        .Field("appVersion", &ChannelManager::appVersion)
        .Field("buildVersion", &ChannelManager::buildVersion)
        .Field("serverVersion", &ChannelManager::serverVersion)
        .Property("BundleID", &ChannelManager::BundleID)
        .Field("onInitCompleted", &ChannelManager::onInitCompleted)
        .Field("onActionSucceed", &ChannelManager::onActionSucceed)
        .Field("onActionFailed", &ChannelManager::onActionFailed)
        .Field("onActionProgressValueChange", &ChannelManager::onActionProgressValueChange)
        // False (and logged) for a name that is no ChannelType member; the channel stays as it was.
        .Method("Init", [](ChannelManager& m, std::string_view name) {
            std::string error;
            return m.Init(name, error);
        })
        // A new channel the script owns; an unknown name raises the parser's error.
        .Function("CreateChannel", [](std::string_view name) {
            std::string error;
            std::shared_ptr<BaseChannel> made(ChannelManager::CreateChannel(name, error).release());
            if (!made) throw std::invalid_argument(error);
            return made;
        })
        .Method("IsDevelop", &ChannelManager::IsDevelop)
        .Method("GetProductName", &ChannelManager::GetProductName)
        .Method("InitSDK", &ChannelManager::InitSDK)
        .Method("OnInitSDKCompleted", [](ChannelManager& m, std::optional<std::string> msg) { m.OnInitSDKCompleted(msg.value_or("")); })
        .Method("OnInstallGameFinished", &ChannelManager::OnInstallGameFinished)
        .Method("OnActionFinshed", &ChannelManager::OnActionFinshed)
        .Method("OnActionProgressValueChange", &ChannelManager::OnActionProgressValueChange)
        .Method("Dispose", &ChannelManager::Dispose);
}
