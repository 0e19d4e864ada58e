#pragma once
// The Android bridge: calls the host plugin class of the application with an action number and
// a parameter text, and receives the plugin's later answers as messages "value#$#action", which
// it drains from the plugin's outbox once per frame, so every answer reaches the game on the main
// thread. Where the application has no plugin class, void calls do nothing and text calls answer
// the empty text.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/host/host_actions.h"
#include "src/common/component_singleton.h"

namespace engine {
class HostPlugin;
}

namespace zintra {

class AndroidExt : public ComponentSingleton<AndroidExt> {
public:
    static constexpr const char* PLUGIN_CLASS = "com.korvel.base.LibraryAndroidBridge";

    static constexpr int ACTION_RET_CHECK_NETWORK_AVAILABLE = engine::host_action::CheckNetworkAvailable;
    static constexpr int ACTION_VOID_CALLBACK_VIBRATE = engine::host_action::Vibrate;
    static constexpr int ACTION_VOID_SENDMAIL = engine::host_action::SendMail;
    static constexpr int ACTION_RET_GET_DEVICE_INFO = engine::host_action::GetDeviceInfo;
    static constexpr int ACTION_RET_HAS_NOTCH_IN_SCREEN = engine::host_action::HasNotchInScreen;
    static constexpr int ACTION_RET_GET_TIME_ZONE = engine::host_action::GetTimeZone;
    static constexpr int ACTION_RET_GET_LANGUAGE = engine::host_action::GetLanguage;
    static constexpr int ACTION_VOID_GOTO_MARKET_DETAIL = engine::host_action::GotoMarketDetail;
    static constexpr int ACTION_VOID_OPEN_EMAIL = engine::host_action::OpenEmail;
    static constexpr int ACTION_VOID_IMG_PICKER = engine::host_action::ImagePicker;
    static constexpr int ACTION_BACK_IMG_PICKER = engine::host_action::BackImagePicker;
    static constexpr int ACTION_RET_CHECK_NOTIFICATION = engine::host_action::CheckNotification;
    static constexpr int ACTION_VOID_OPEN_NOTIFICATION = engine::host_action::OpenNotification;
    static constexpr int ACTION_RET_CHECK_LOCATION = engine::host_action::CheckLocation;
    static constexpr int ACTION_VOID_OPEN_LOCATION = engine::host_action::OpenLocation;
    static constexpr int ACTION_RET_GET_LOCATION = engine::host_action::GetLocation;
    static constexpr int ACTION_BACK_LOCATION = engine::host_action::BackLocation;
    static constexpr int ACTION_VOID_SHOW_TOAST = engine::host_action::ShowToast;
    static constexpr int ACTION_BACK_LOCATION_GET = engine::host_action::BackLocationGet;

    static inline const std::vector<std::string> ACTION_MESSAGE_SEPARATOR{std::string(engine::kHostMessageSeparator)};

    using PickImageCallback = std::function<void(std::shared_ptr<engine::Sprite> sprite, const std::string& base64)>;
    using TextCallback = std::function<void(const std::string&)>;

    // Answers of actions the bridge does not handle itself; replaced by each Call_Callback_Action.
    static inline TextCallback last_callback_delegate;

    // Each replaced by the next request of its kind; an answer goes to the one stored last.
    PickImageCallback pickImgCallback;
    std::function<void(int)> LocationFunc;
    TextCallback LocationResultFunc;

    // --- calls into the plugin ---
    static void Call_Void_Action(int actiontype, const std::string& param = "");
    static std::string Call_Retstr_Action(int actiontype, const std::string& param = "");
    // callbackTag is not sent; callbackDelegate waits in last_callback_delegate.
    static void Call_Callback_Action(int actiontype, const std::string& callbackTag, const std::string& param,
                                     TextCallback callbackDelegate);

    // --- messages from the plugin ---
    // "value#$#action": exactly one separator, action a decimal 32-bit integer; anything else
    // is reported and dropped.
    void Native_Callback(const std::string& param);
    // True for the answers the bridge routes itself (10010, 10008, 10002).
    bool HandleActionCallback(const std::string& value, int action);

    // --- operations ---
    // True when the plugin says "Y"; true where there is no plugin to ask.
    static bool IsNetworkAvailable();
    static void Vibrate(long long time);
    static void SendMail(const std::string& param);
    static void SendMail(const std::string& toAddress, const std::string& title, const std::string& content);
    std::string GetDeviceInfo();
    bool IsFullSecreen();
    std::string GetTimeZone();
    std::string GetLanguage();
    void GotoMarketDetail(const std::string& pkgName);
    void OpenEmailApp();
    void PickerImage(PickImageCallback pickCallback);
    bool CheckNotification();
    void GotoNotificationSetting();
    bool CheckLocation();
    void GotoLocationSetting(const std::string& json, std::function<void(int)> func);
    void GetLocation(TextCallback func);
    void ShowToast(const std::string& msg);

    void OnPickImageFinsh(const std::string& img);
    void OnLocationRequestBack(const std::string& value);
    void OnLocationGetdBack(const std::string& value);
    void ApplicationDidEnterBackground() {}
    void ApplicationWillEnterForeground() {}

    // Delivers the plugin's messages, in the order it sent them.
    void Update() override;

private:
    static std::shared_ptr<engine::HostPlugin> Plugin();
};

}  // namespace zintra
