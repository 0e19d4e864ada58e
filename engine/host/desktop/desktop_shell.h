#pragma once
// What the desktop does for the game outside its window: hands a URL (web page, store page,
// mailto:) to the user's own handler, and keeps the screen from sleeping while the game runs.
// These reach the machine itself, so the system asks for them through its own seams (UrlOpener,
// the host plugin's options) and a test or headless run replaces them there. Main thread only.
#include <string>

namespace engine {

// False, with the reason, when the desktop has no handler that takes the URL.
bool DesktopOpenUrl(const std::string& url, std::string& error);

// The screen saver and display sleep stay off until the process ends.
void DesktopKeepScreenOn();

}  // namespace engine
