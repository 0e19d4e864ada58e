#pragma once
// CForLuaUtils: what the scripts ask of the native side that they cannot do themselves:
// permissions and settings screens, location, image picking, toasts, mail, time texts, digests,
// decryption of payment data, pictures from URLs, reports, push tags and quitting. Most
// operations forward to Platform and AndroidExt, AdminService, EventUtils and OneSignalTool.
// Functions handed in are called later on the main thread, each at most once per request.
//
// Operations that can fail for the script's input answer with the reason, which the binding
// raises as a script error; the others never fail towards the caller.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "src/net/cipher_result.h"
#include "src/platform/android_ext.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace zintra {

class CForLuaUtils {
public:
    // ----- permissions, location, images and device -----
    static bool NotifitionEnable();
    static void GoSettingNotification();
    static bool LocationEnable();
    static void GoSettingLocation() {}
    // func gets 2 at once when access is already allowed; otherwise the permission dialog is
    // shown and func later gets 2 (granted) or 1 (not granted).
    static void RequestLocationAuthorization(std::function<void(int)> func);
    // The same dialog, with nobody waiting for the answer.
    static void RequestLocationAuthOnly();
    // func gets the plugin's location text unchanged, or "" when there is none.
    static void GetLocation(AndroidExt::TextCallback func);
    // func later gets the picked image as a sprite and as Base64 text.
    static void PickImage(AndroidExt::PickImageCallback func);
    // Shows the picture at url in img, cached in memory and on disk. False (reported) while no
    // image loader is installed.
    static bool LoadSpriteByUrl(engine::Image* img, const std::string& url);
    static void ToastMessage(const std::string& msg);
    static void OpenEmailApp();
    static void OpenUrl(const std::string& url);
    static void RebuildLayoutImmediate(engine::Transform* trans);
    static bool IsOrganic() { return true; }
    static bool IsEditor() { return false; }
    static void Quit();

    // ----- texts, time and crypto -----
    // 40 lower-case hexadecimal digits.
    static std::string SHA1(std::string_view str);
    // Unix seconds now, decimal.
    static std::string GetTimeStamp();
    // "MM:SS", whole hours dropped: 3725 -> "02:05".
    static std::string FormatTimeDt(std::int64_t dt);
    // "HH:MM:SS", whole days counted in the hours: 90061 -> "25:01:01".
    static std::string GetDateStrByTimeDt(std::int64_t dt);
    // The current local month, "yyyy-MM".
    static std::string GetTimeString();
    // Base64 code, decrypted with AES-256-CBC and PKCS #7 padding under the payment centre's
    // secret, with the 16 characters of iv as the IV. Invalid Base64, a wrong IV length, a wrong
    // key or damaged data are errors.
    static CipherResult AESDecryptBytes(std::string_view code, std::string_view iv);
    static CipherResult DecodeBase64(std::string_view content);
    // Opens a mail to email with the device, the application version and userid in the body.
    static void SendEmail(const std::string& email, const std::string& name, const std::string& userid);

    // The parts of SendEmail, for a given device, version and platform word ("Android", ...).
    static std::string MailBody(std::string_view deviceModel, std::string_view appVersion, std::string_view userid);
    static std::string MailSubject(std::string_view name, std::string_view platform);
    // "mailto:email?subject=...&body=...". Spaces become %20 and line breaks %0D%0A; so do the
    // characters that would end or add a part ("&", "=", "?", "#", "%", ",", ";", "+"), so no text
    // of the caller can add recipients or fields of its own.
    static std::string MailtoUri(std::string_view email, std::string_view subject, std::string_view body);

    // ----- reports, analytics and push -----
    static void ReportLogin(const std::string& user_id);
    static void ReportGameEvent(const std::string& json);
    // False with the reason in error when json is not a JSON object; nothing is sent then.
    static bool ReportPurchase(std::string_view json, std::string& error);
    static bool SetPushTag(std::string_view json, std::string& error);
};

}  // namespace zintra
