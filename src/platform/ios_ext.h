#pragma once
// The iOS bridge. In this system it calls nothing native: every question has a fixed answer and
// notification permission is always granted.
#include <functional>
#include <string>

#include "src/common/component_singleton.h"

namespace zintra {

enum class IOSNotifyStatus : int { None = 0, Denied = 1, Authorized = 2 };

class iOSExt : public ComponentSingleton<iOSExt> {
public:
    std::function<void(IOSNotifyStatus)> notify_callback;

    std::string GetUDID();
    std::string GetTimeZone() { return {}; }
    std::string GetLanguage() { return {}; }
    std::string GetDeviceInfo() { return {}; }
    std::string GetPasteBoardText() { return {}; }
    std::string GetATTState() { return "1"; }
    bool IsConnectionAvailable() { return false; }
    bool IsFullSecreen() { return false; }
    bool IsiOSSystemAvailable(const std::string& /*param*/) { return false; }

    // Stores the callback and answers it at once with Authorized.
    void GetNotifyAuthority(std::function<void(IOSNotifyStatus)> action);
    // "1" Authorized, "0" None, anything else Denied; to the stored callback, if any.
    void OniOSNotifyAuthority(const std::string& status);
    // Decodes the image as the Android bridge does, and hands it to nobody.
    void PickerImageFinish(const std::string& image_data);

    void RequestATT() {}
    void SetPastBoardText(const std::string& /*text*/) {}
    void OpenEmailApp() {}
    void SettingNotify() {}
    void PickerImage(const std::string& /*param*/) {}
    void Vibration(long long /*time*/) {}
    void GotoRate() {}
    void TrackingAuthorizationWithCompletion(const std::string& /*status*/) {}
};

}  // namespace zintra
