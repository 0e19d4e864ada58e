/*
 * Answers the numbered host actions on a desktop, through the system's URL opener, a gamepad's
 * rumble, system queries or a log line. Requests come in by three calls: one returns nothing, one
 * returns a string at once, and one replies by SendMessage. The last builds on the other two: it
 * sends back what the string call returns, and hands actions it has no case for to the void call.
 * Mail, store page and web view requests all end in OpenUrl, which logs a failure, so a caller
 * needs its result only to choose a reply.
 */
#include "engine/host/desktop/desktop_host_plugin.h"

#include <SDL.h>

#include <charconv>

#include "engine/core/hex.h"
#include "engine/core/log.h"
#include "engine/host/desktop/desktop_shell.h"
#include "engine/host/host_actions.h"

namespace engine {

namespace {

constexpr std::string_view kYes = "Y";
constexpr std::string_view kNo = "N";
// The longest rumble we ask a gamepad for; a phone's vibrator would not run longer either.
constexpr int kMaxVibrateMillis = 5000;

}  // namespace

DesktopHostPlugin::DesktopHostPlugin() : DesktopHostPlugin(Options{}) {}

DesktopHostPlugin::DesktopHostPlugin(Options options) : options_(std::move(options)) {
    // These two are called later without a check, so an empty one is filled in here. `openUrl` and
    // `showToast` may stay empty; their users test them first.
    if (!options_.env) options_.env = ProcessEnvironment();
    if (!options_.networkAvailable) options_.networkAvailable = [] { return SystemInfo::networkAvailable(); };
}

DesktopHostPlugin::~DesktopHostPlugin() {
    // SDL closes the controllers still open when its subsystem shuts down, so after that the
    // pointer is stale and must not be closed again.
    if (gamepad_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(gamepad_);
}

// An empty function is allowed: toasts then go to the log.
void DesktopHostPlugin::SetToastHandler(std::function<void(const std::string&)> showToast) {
    options_.showToast = std::move(showToast);
}

std::string DesktopHostPlugin::PercentEncode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so bytes of 0x80 and above don't turn negative. UTF-8 text is encoded byte by
    // byte: "é" becomes "%C3%A9".
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            AppendHexByte(out, c, HexCase::Upper);
        }
    }
    return out;
}

std::string DesktopHostPlugin::MailtoUrl(const std::string& address, const std::string& subject,
                                         const std::string& body) {
    // '@' may stand in the address as it is; everything else that is not unreserved is encoded,
    // so "?" or "&" in it cannot start headers.
    std::string to;
    for (std::size_t start = 0;;) {
        const auto at = address.find('@', start);
        // With no '@' left, `at` is npos and the count is huge; substr cuts it to the rest of the
        // text. "a b@c" gives "a%20b", then '@', then "c".
        to += PercentEncode(address.substr(start, at - start));
        if (at == std::string::npos) break;
        to += '@';
        start = at + 1;
    }
    return "mailto:" + to + "?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(body);
}

bool DesktopHostPlugin::OpenUrl(const std::string& url) {
    if (options_.openUrl) {
        const bool opened = options_.openUrl(url);
        if (!opened) LogError("host: cannot open " + url);
        return opened;
    }
    std::string error;
    const bool opened = DesktopOpenUrl(url, error);
    if (!opened) LogError("host: cannot open " + url + ": " + error);
    return opened;
}

// True only when a pad took the rumble. The pad found stays open for later calls and is replaced
// once it is unplugged.
bool DesktopHostPlugin::Rumble(int millis) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
    if (gamepad_ && !SDL_GameControllerGetAttached(gamepad_)) {
        SDL_GameControllerClose(gamepad_);
        gamepad_ = nullptr;
    }
    // Stops at the first pad that can rumble; those that cannot are closed again at once.
    for (int i = 0; !gamepad_ && i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (pad && SDL_GameControllerHasRumble(pad)) gamepad_ = pad;
        else if (pad) SDL_GameControllerClose(pad);
    }
    // Both motors run at about three quarters of full strength (0xC000 of 0xFFFF). SDL returns 0
    // on success.
    return gamepad_ && SDL_GameControllerRumble(gamepad_, 0xC000, 0xC000, static_cast<Uint32>(millis)) == 0;
}

void DesktopHostPlugin::Vibrate(const std::string& millis) {
    int ms = 0;
    const auto [end, ec] = std::from_chars(millis.data(), millis.data() + millis.size(), ms);
    // The whole text must be a number: "200" passes, while "200ms", an empty string, a negative
    // value or one too large for an int is refused. "9000" passes and is then cut to 5000.
    if (ec != std::errc{} || end != millis.data() + millis.size() || ms < 0) {
        LogError("host: vibration length is not a number of milliseconds: " + millis);
        return;
    }
    if (ms > kMaxVibrateMillis) ms = kMaxVibrateMillis;
    if (!Rumble(ms)) LogDebug("vibrate " + std::to_string(ms) + " ms");
}

void DesktopHostPlugin::CallVoidAction(int action, const std::string& param) {
    namespace a = host_action;
    switch (action) {
        case a::Vibrate: Vibrate(param); return;
        case a::SendMail: {
            // address|title|content; the content keeps any further '|'.
            const auto first = param.find('|');
            // For "me|Hi|x|y", `first` is 2 and `second` is 5, so the title is the 2 characters
            // from 3, "Hi", and the content "x|y". Without a second '|' the title takes the rest
            // and the content is empty.
            const auto second = first == std::string::npos ? first : param.find('|', first + 1);
            const std::string address = param.substr(0, first);
            const std::string title =
                first == std::string::npos ? std::string{} : param.substr(first + 1, second - first - 1);
            const std::string content = second == std::string::npos ? std::string{} : param.substr(second + 1);
            OpenUrl(MailtoUrl(address, title, content));
            return;
        }
        case a::GotoMarketDetail: OpenUrl(options_.storePageUrl + PercentEncode(param)); return;
        case a::OpenEmail: OpenUrl("mailto:"); return;
        case a::ImagePicker: LogInfo("host: no image picker on the desktop"); return;
        case a::OpenNotification: LogInfo("host: the desktop has no notification settings to open"); return;
        case a::OpenLocation:
            // Nobody can grant location here: answer the request as a refused one, so the
            // waiting script is not left waiting.
            SendMessage("1", a::BackLocation);
            return;
        case a::ShowToast:
            if (options_.showToast) options_.showToast(param);
            else LogInfo("toast: " + param);
            return;
        default: LogError("host: unknown void action " + std::to_string(action)); return;
    }
}

// An unknown action is logged and returns an empty string.
std::string DesktopHostPlugin::CallRetstrAction(int action, const std::string& /*param*/) {
    namespace a = host_action;
    switch (action) {
        case a::CheckNetworkAvailable: return std::string(options_.networkAvailable() ? kYes : kNo);
        case a::GetDeviceInfo: return SystemInfo::deviceModel() + "; " + SystemInfo::operatingSystem();
        case a::HasNotchInScreen: return std::string(kNo);
        case a::GetTimeZone: return SystemInfo::timeZone(options_.env);
        case a::GetLanguage: return SystemInfo::language(options_.env);
        case a::CheckNotification: return std::string(kYes);
        case a::CheckLocation: return std::string(kNo);
        case a::GetLocation: return "Limit";
        default: LogError("host: unknown ret action " + std::to_string(action)); return {};
    }
}

void DesktopHostPlugin::CallCallbackAction(int action, const std::string& param) {
    namespace a = host_action;
    switch (action) {
        case a::CheckNetworkAvailable:
        case a::GetDeviceInfo:
        case a::HasNotchInScreen:
        case a::GetTimeZone:
        case a::GetLanguage:
        case a::CheckNotification:
        case a::CheckLocation:
        // The reply carries the request's own action number. An action added to CallRetstrAction
        // needs a case here too, or it falls through to the void actions and is logged as unknown.
        case a::GetLocation: SendMessage(CallRetstrAction(action, param), action); return;
        case a::OpenWebView:
            // The desktop's web view is the system browser: the page starts there and the game's
            // view of it closes at once, the page living on in the browser.
            if (OpenUrl(param)) SendMessage("start|" + param, a::BackWebView);
            // Sent even when the browser did not open, so the caller gets "close" either way;
            // "start|" comes before it only on success.
            SendMessage("close", a::BackWebView);
            return;
        default: CallVoidAction(action, param); return;
    }
}

}  // namespace engine
