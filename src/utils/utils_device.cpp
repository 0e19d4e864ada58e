// Utils: device facts, asked once and cached for the process.
#include "engine/host/system_info.h"
#include "src/utils/utils.h"

namespace zintra {

std::optional<std::string> Utils::GetTimeZone() {
    if (!sTimeZone) {
        std::string zone = engine::SystemInfo::timeZone(engine::ProcessEnvironment());
        // An empty answer is not cached, so the next call asks the system again.
        if (!zone.empty()) sTimeZone = std::move(zone);
    }
    return sTimeZone;
}

std::string Utils::GetDeviceInfo() {
    if (!sDeviceInfo) {
        nlohmann::ordered_json info;
        info["os"] = engine::SystemInfo::operatingSystem();
        info["name"] = engine::SystemInfo::deviceName();
        info["model"] = engine::SystemInfo::deviceModel();
        // The replace handler writes U+FFFD for bytes that are not valid UTF-8. With the default
        // handler, a device name holding such bytes would make dump throw.
        sDeviceInfo = info.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    return *sDeviceInfo;
}

}  // namespace zintra
