/*
 * Sets up push through the shared client and turns user tags into text. Init hands the client this
 * class's static handlers, which it stores; a click fed to the client later comes back here and
 * leaves its text in extraMessage.
 */
#include "src/services/one_signal_tool.h"

#include "src/common/logger.h"
#include "src/net/game_const.h"
#include "src/services/service_client.h"

namespace zintra {

void OneSignalTool::Init() {
    ServiceClient& client = ServiceClient::Shared();
    client.OneSignalSetLogLevel("verbose", "none");
    // The flag is read only here, so changing it after Init does not reach the client.
    client.OneSignalSetRequiresUserPrivacyConsent(requiresUserPrivacyConsent);
    client.OneSignalStartInit(GameConst::ONESIGNAL_ID(), "");
    client.OneSignalHandleNotificationReceived(&HandleNotificationReceived);
    client.OneSignalHandleNotificationOpened(&HandleNotificationOpened);
    client.OneSignalHandleInAppMessageClicked(&HandlerInAppMessageClicked);
    client.OneSignalEndInit();
    client.OneSignalInFocusDisplaying("notification");
    client.OneSignalAddObservers(&OneSignal_permissionObserver, &OneSignal_subscriptionObserver,
                                 &OneSignal_emailSubscriptionObserver);
}

void OneSignalTool::HandlerInAppMessageClicked(const nlohmann::json& action) {
    std::string clickName;
    // A missing or non-text clickName leaves the name empty, and the message then ends after the
    // space.
    if (action.is_object())
        if (const auto it = action.find("clickName"); it != action.end() && it->is_string()) clickName = it->get<std::string>();
    extraMessage = "In-App Message opened with action.clickName " + clickName;
}

bool OneSignalTool::SendTags(std::string_view json) {
    const nlohmann::ordered_json object = nlohmann::ordered_json::parse(json, nullptr, false);
    if (!object.is_object()) {
        Logger::LogError("OneSignalTool.SendTags: not a JSON object");
        return false;
    }
    nlohmann::ordered_json tags = nlohmann::ordered_json::object();
    // Text is copied bare because dump would add quotes: {"level":5,"name":"a"} becomes
    // {"level":"5","name":"a"}.
    for (const auto& [key, value] : object.items()) tags[key] = value.is_string() ? value.get<std::string>() : value.dump();
    ServiceClient::Shared().OneSignalSendTags(tags);
    return true;
}

}  // namespace zintra
