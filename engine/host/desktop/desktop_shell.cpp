/*
 * Thin wrappers over SDL: SDL_OpenURL reports success as 0, and error is written only on failure.
 */
#include "engine/host/desktop/desktop_shell.h"

#include <SDL.h>

namespace engine {

bool DesktopOpenUrl(const std::string& url, std::string& error) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

void DesktopKeepScreenOn() { SDL_DisableScreenSaver(); }

}  // namespace engine
