#pragma once
// The scripts' one analytics entry point. General events are accepted and sent nowhere; the
// purchase revenue goes to the attribution service.
#include <atomic>
#include <string>
#include <string_view>

namespace zintra {

class EventUtils {
public:
    // Set once the analytics service has started; written from the service's background thread.
    static inline std::atomic<bool> firebaseInited{false};

    static void SendEvent(std::string_view /*name*/) {}
    static void SendEvent(std::string_view /*name*/, std::string_view /*key*/, std::string_view /*value*/) {}
    // False (reported) when `json` is not a JSON object; nothing is sent either way.
    static bool SendEvent(std::string_view name, std::string_view json);
    // "af_purchase" with "af_currency" "USD", "af_revenue" `value` as given, "af_quantity" "1".
    // Never fails towards the caller.
    static void SendReveue(std::string_view value);

    static void ThinkingLogin(std::string_view /*id*/) {}
    static void ThinkingCalibrateTime(std::string_view /*servertime*/) {}
    static void UserSetOnce(std::string_view /*json*/) {}
    static void UserSet(std::string_view /*json*/) {}
    static void Flush() {}
    static void TrackThinking(std::string_view /*name*/, std::string_view /*value*/ = "") {}
    static void TrackAppsflyer(std::string_view /*name*/) {}
    static void TrackFireBase(std::string_view /*name*/) {}
};

}  // namespace zintra
