#pragma once
// Device and channel values the signed clients send, reached through providers that the launch
// sequence points at the platform facade and the channel manager. The platform and launch
// libraries build on this one (for the build constants), so they cannot be called from here
// directly. Until wired, each provider answers the build's own identity or an empty text.
#include <cstdint>
#include <functional>
#include <string>

namespace zintra {

struct RequestContext {
    std::function<std::string()> UDID;        // Platform.UDID
    std::function<std::string()> TimeZone;    // Platform.TimeZone
    std::function<std::string()> Language;    // Platform.Language
    std::function<std::string()> DeviceInfo;  // Platform.DeviceInfo (a JSON text)
    std::function<std::string()> DeviceName;
    std::function<std::string()> OperatingSystem;
    std::function<std::string()> BundleID;      // the channel's BundleID
    std::function<int32_t()> ServerVersion;     // the channel manager's serverVersion

    // The process-wide providers (main thread).
    static RequestContext& Current();

    std::string udid() const { return UDID ? UDID() : std::string(); }
    std::string timeZone() const { return TimeZone ? TimeZone() : std::string(); }
    std::string language() const { return Language ? Language() : std::string(); }
    std::string deviceInfo() const { return DeviceInfo ? DeviceInfo() : std::string("{}"); }
    std::string deviceName() const { return DeviceName ? DeviceName() : std::string(); }
    std::string operatingSystem() const { return OperatingSystem ? OperatingSystem() : std::string(); }
    std::string bundleID() const;
    int32_t serverVersion() const { return ServerVersion ? ServerVersion() : 1; }
};

}  // namespace zintra
