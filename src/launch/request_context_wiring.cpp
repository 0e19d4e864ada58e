/*
 * Gives the current RequestContext a set of functions that fetch device and channel values when
 * they are called, not when they are installed. A change to the channel manager's serverVersion,
 * such as the one the launch makes, is therefore seen without installing again.
 */
#include "src/launch/request_context_wiring.h"

#include "engine/host/system_info.h"
#include "src/platform/channel/channel_manager.h"
#include "src/net/request_context.h"
#include "src/platform/platform.h"

namespace zintra {

void InstallRequestContext() {
    RequestContext& ctx = RequestContext::Current();
    ctx.UDID = [] { return Platform::UDID(); };
    ctx.TimeZone = [] { return Platform::TimeZone(); };
    ctx.Language = [] { return Platform::Language(); };
    ctx.DeviceInfo = [] { return Platform::DeviceInfo(); };
    ctx.DeviceName = [] { return engine::SystemInfo::deviceName(); };
    ctx.OperatingSystem = [] { return engine::SystemInfo::operatingSystem(); };
    ctx.BundleID = [] { return ChannelManager::Instance()->BundleID(); };
    ctx.ServerVersion = [] { return ChannelManager::Instance()->serverVersion; };
}

// Assigning a fresh context puts all providers back to their defaults at once.
void RemoveRequestContext() { RequestContext::Current() = RequestContext{}; }

}  // namespace zintra
