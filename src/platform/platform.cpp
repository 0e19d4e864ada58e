/*
 * Answers device questions from three places: the engine's system information, the preference
 * store and the Android bridge. The device id and the vibration switch consult preferences, while
 * the permission, locale and e-mail calls pass straight to the bridge's instance. The device
 * description is built on first use and kept in the static deviceInfo, which has no lock.
 */
#include "src/platform/platform.h"

#include "src/common/vibration_kinds.h"

#include <chrono>
#include <random>

#include "engine/host/system_info.h"
#include "engine/prefs/preference_store.h"
#include "src/net/game_const.h"
#include "src/platform/android_ext.h"

namespace zintra {

namespace {

constexpr const char* kUdidKey = "UserUDID";
constexpr const char* kVibrationKey = "client_vibr";

// Adds a random 1 to 9999 to the current Unix time in seconds, so that devices starting in the
// same second are likely to differ. At second 1700000000 with an extra of 42 the id is
// "1700000042".
std::string MakeDebugUdid() {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::random_device seed;
    std::mt19937 random(seed());
    const int extra = std::uniform_int_distribution<int>(1, 9999)(random);
    return std::to_string(static_cast<long long>(now) + extra);
}

}  // namespace

std::string Platform::UDID() {
    // Outside DEBUG the stored id is neither read nor written.
    if (!GameConst::DEBUG) return engine::SystemInfo::deviceUniqueIdentifier();
    auto& prefs = engine::Prefs();
    // An empty id (or one stored with another type, which reads as empty) would send every
    // request without a device: make one as if there were none.
    std::string id = prefs.HasKey(kUdidKey) ? prefs.GetString(kUdidKey) : std::string{};
    if (id.empty()) {
        id = MakeDebugUdid();
        // Stored before returning, so the next call finds this id instead of making another.
        prefs.SetString(kUdidKey, id);
    }
    return id;
}

std::string Platform::TimeZone() { return AndroidExt::Instance()->GetTimeZone(); }
std::string Platform::Language() { return AndroidExt::Instance()->GetLanguage(); }

std::string Platform::DeviceInfo() {
    // Null marks a description not built yet; later calls serialise the kept object without asking
    // the system again.
    if (deviceInfo.is_null()) return InitDeviceInfo();
    return deviceInfo.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Queries the system on every call and replaces the kept description, so calling it directly
// refreshes what DeviceInfo returns.
std::string Platform::InitDeviceInfo() {
    nlohmann::ordered_json info;
    info["name"] = engine::SystemInfo::deviceName();
    info["os"] = engine::SystemInfo::operatingSystem();
    deviceInfo = std::move(info);
    return deviceInfo.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Calling an empty std::function would throw, hence the test; the source is asked each time and
// its answer is not kept.
std::string Platform::AppsflyerId() { return appsflyerIdSource ? appsflyerIdSource() : std::string{}; }

bool Platform::IsFullScreen() { return AndroidExt::Instance()->IsFullSecreen(); }
bool Platform::NotificationEnable() { return AndroidExt::Instance()->CheckNotification(); }
void Platform::GoSettingNotification() { AndroidExt::Instance()->GotoNotificationSetting(); }
bool Platform::LocationEnable() { return AndroidExt::Instance()->CheckLocation(); }
void Platform::OpenEmailApp() { AndroidExt::Instance()->OpenEmailApp(); }

int Platform::VibrateMillis(int theNum) { return VibrationMilliseconds(theNum); }

void Platform::StartVibrate(int theNum) {
    auto& prefs = engine::Prefs();
    // Only an integer 0 turns vibration off; a value of another type reads as the default, on.
    if (prefs.HasKey(kVibrationKey) && prefs.GetInt(kVibrationKey, 1) == 0) return;
    // Reached also when the preference has never been set, so vibration is on by default.
    AndroidExt::Vibrate(VibrateMillis(theNum));
}

}  // namespace zintra
