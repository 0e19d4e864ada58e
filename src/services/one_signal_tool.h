#pragma once
// Start-up of the push service, its callbacks, and the user's push tags.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zintra {

class OneSignalTool {
public:
    static inline bool requiresUserPrivacyConsent = false;
    static inline std::string extraMessage;  // the last in-app message click

    static void Init();
    // Sends an object of text values as the user's tags; other values are sent as their JSON
    // text. False (reported) when `json` is not a JSON object.
    static bool SendTags(std::string_view json);

    static void HandleNotificationReceived(const nlohmann::json& /*notification*/) {}
    static void HandleNotificationOpened(const nlohmann::json& /*result*/) {}
    static void HandlerInAppMessageClicked(const nlohmann::json& action);
    static void OneSignal_permissionObserver(const nlohmann::json& /*stateChanges*/) {}
    static void OneSignal_subscriptionObserver(const nlohmann::json& /*stateChanges*/) {}
    static void OneSignal_emailSubscriptionObserver(const nlohmann::json& /*stateChanges*/) {}
};

}  // namespace zintra
