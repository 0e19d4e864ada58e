#pragma once
// The contract between the game's native bridge and the host plugin class of the application:
// the action numbers the bridge calls with, and the form of the messages the plugin sends back.
// Both sides of the bridge (the game and every plugin, desktop or scripted) read them from here.
#include <string>
#include <string_view>

namespace engine::host_action {

// "ret" actions answer with a text, "void" actions with nothing; "back" numbers only arrive in
// messages from the plugin.
inline constexpr int CheckNetworkAvailable = 1;  // ret: "Y" when a network is available
inline constexpr int Vibrate = 2;                // void: duration in milliseconds, decimal text
inline constexpr int SendMail = 3;               // void: address|title|content
inline constexpr int GetDeviceInfo = 4;          // ret: device description
inline constexpr int HasNotchInScreen = 5;       // ret: "Y" on a notched screen
inline constexpr int GetTimeZone = 6;            // ret: time zone name
inline constexpr int GetLanguage = 7;            // ret: language
inline constexpr int GotoMarketDetail = 8;       // void: application package name
inline constexpr int OpenEmail = 9;              // void: title of the app chooser
inline constexpr int ImagePicker = 10001;        // void: picker texts as JSON; answered by 10002
inline constexpr int BackImagePicker = 10002;    // back: the picked image, Base64
inline constexpr int CheckNotification = 10003;  // ret: "Y" when notifications are allowed
inline constexpr int OpenNotification = 10004;   // void: opens the notification settings
inline constexpr int CheckLocation = 10005;      // ret: "Y" when location access is allowed
inline constexpr int OpenLocation = 10006;       // void: dialog texts as JSON; answered by 10008
inline constexpr int GetLocation = 10007;        // ret: location, "", "Limit" or "wait_fused_location"
inline constexpr int BackLocation = 10008;       // back: "2" when access was granted
inline constexpr int ShowToast = 10009;          // void: message text
inline constexpr int BackLocationGet = 10010;    // back: the location
inline constexpr int OpenWebView = 10011;        // callback: a page's URL; answered by 10012
inline constexpr int BackWebView = 10012;        // back: "start|URL" when the page began, "close" when it was closed

}  // namespace engine::host_action

namespace engine {

// Between the value and the action number of a message from the plugin.
inline constexpr std::string_view kHostMessageSeparator = "#$#";

// value + "#$#" + action in decimal: the one form in which a plugin answers later.
inline std::string FormatHostMessage(std::string_view value, int action) {
    std::string text(value);
    text += kHostMessageSeparator;
    text += std::to_string(action);
    return text;
}

}  // namespace engine
