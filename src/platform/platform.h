#pragma once
// The facade the rest of the system asks about the device: identity, time zone, language,
// device description, permissions, vibration and e-mail. It forwards to the Android bridge,
// which the desktop build serves with its own host plugin. Main thread only.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zintra {

class Platform {
public:
    // {"name": the device's name, "os": the operating system}; null until first asked for.
    static inline nlohmann::ordered_json deviceInfo;

    // Who answers AppsflyerId: the attribution service sets this when it starts.
    static inline std::function<std::string()> appsflyerIdSource;

    // The device id the servers know this device by. In DEBUG builds a locally made one, kept
    // in the preference "UserUDID" (decimal digits) so that it stays the same across runs.
    static std::string UDID();
    static std::string TimeZone();
    static std::string Language();
    static std::string DeviceInfo();
    static std::string InitDeviceInfo();
    // Empty until the attribution service has started.
    static std::string AppsflyerId();
    static bool IsFullScreen();
    static bool NotificationEnable();
    static void GoSettingNotification();
    static bool LocationEnable();
    static void GoSettingLocation() {}
    // No text: the location arrives through the bridge's GetLocation with a callback.
    static std::optional<std::string> GetLocation() { return std::nullopt; }
    static void OpenEmailApp();
    // 1: 30 ms, 2: 100 ms, 3: 300 ms, anything else 1000 ms; nothing while the player has
    // turned vibration off (the preference "client_vibr" holds 0).
    static void StartVibrate(int theNum);

    // The vibration length of one kind, in milliseconds.
    static int VibrateMillis(int theNum);
};

}  // namespace zintra
