#pragma once
// The host plugin of the desktop build: answers every action the phone plugin answers, from what
// a desktop has. Vibration rumbles the first attached gamepad that can (when the application has
// started SDL's game controller subsystem) and is otherwise a log line; mail and the store page
// open a URL; toasts go to a hook the UI can fill; the desktop grants no location, so a location
// permission request is answered "not granted" and a location query "Limit". A web view page
// opens in the system browser.
#include <functional>
#include <string>

#include "engine/host/host_plugin.h"
#include "engine/host/system_info.h"

struct _SDL_GameController;

namespace engine {

class DesktopHostPlugin final : public HostPlugin {
public:
    struct Options {
        // Opens a URL in the desktop's handler; false when nothing could open it. DesktopOpenUrl
        // when empty.
        std::function<bool(const std::string& url)> openUrl;
        // Shows a toast; a log line when empty.
        std::function<void(const std::string& message)> showToast;
        EnvReader env;  // the process environment when empty
        // Whether a network is up; SystemInfo::networkAvailable when empty. A runner that only
        // talks to servers on this machine can say yes without any interface being up.
        std::function<bool()> networkAvailable;
        // The store page of an application: this followed by its package name, URL-encoded.
        std::string storePageUrl = "https://play.google.com/store/apps/details?id=";
    };

    DesktopHostPlugin();
    explicit DesktopHostPlugin(Options options);
    ~DesktopHostPlugin() override;

    void CallVoidAction(int action, const std::string& param) override;
    std::string CallRetstrAction(int action, const std::string& param) override;
    void CallCallbackAction(int action, const std::string& param) override;

    // The toast hook can be filled after start-up, once the UI exists.
    void SetToastHandler(std::function<void(const std::string& message)> showToast);

    // "mailto:" with the address and the encoded subject and body; parts the address may not
    // carry are encoded too, so no text of the caller can add headers of its own.
    static std::string MailtoUrl(const std::string& address, const std::string& subject, const std::string& body);
    // Every byte except RFC 3986's unreserved characters as %XX.
    static std::string PercentEncode(const std::string& text);

private:
    void Vibrate(const std::string& millis);
    bool OpenUrl(const std::string& url);
    bool Rumble(int millis);

    Options options_;
    _SDL_GameController* gamepad_ = nullptr;
};

}  // namespace engine
