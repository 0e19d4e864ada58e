#pragma once
// Puts the desktop's host plugin where the Android bridge looks for the application's plugin
// class. The game calls this once at start-up on every platform without the phone plugin.
#include <memory>

#include "engine/host/desktop/desktop_host_plugin.h"

namespace zintra {

// Returns the plugin so that the UI can give it a toast handler once it exists.
std::shared_ptr<engine::DesktopHostPlugin> InstallDesktopHost(engine::DesktopHostPlugin::Options options = {});

}  // namespace zintra
