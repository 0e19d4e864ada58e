/*
 * Registers the plugin under the name the bridge declares and returns the same object, so the
 * caller configures the registered instance.
 */
#include "src/platform/desktop_host.h"

#include "engine/host/host_plugin.h"
#include "src/platform/android_ext.h"

namespace zintra {

std::shared_ptr<engine::DesktopHostPlugin> InstallDesktopHost(engine::DesktopHostPlugin::Options options) {
    auto plugin = std::make_shared<engine::DesktopHostPlugin>(std::move(options));
    engine::HostPlugins::Register(AndroidExt::PLUGIN_CLASS, plugin);
    return plugin;
}

}  // namespace zintra
