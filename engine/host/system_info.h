#pragma once
// What the desktop tells about itself: the device queries a phone engine answers from its OS.
// Reads the system on every call unless noted; none of them fails (each has a fallback).
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

// Reads one environment variable; nullptr when unset. The process environment by default, a
// table in tests.
using EnvReader = std::function<const char*(const char* name)>;
EnvReader ProcessEnvironment();

class SystemInfo {
public:
    // A stable identifier of this device for this application: 32 lower-case hex digits derived
    // from the machine id (never the machine id itself, which other programs may rely on staying
    // private), or, without one, a random id kept in the persistent folder. Computed once per process.
    static std::string deviceUniqueIdentifier();
    // The host name; "localhost" when it cannot be read.
    static std::string deviceName();
    // The hardware's product name from the firmware tables, else the machine architecture.
    static std::string deviceModel();
    // For example "Debian GNU/Linux 12 (bookworm); Linux 6.1.0-18-amd64 x86_64".
    static std::string operatingSystem();
    // True when an interface other than loopback is up, running and has an address.
    static bool networkAvailable();

    // The zone name ("Europe/Berlin"): TZ when set (without a leading ':' and any zoneinfo
    // folder), else /etc/timezone, else the target of /etc/localtime, else "UTC". `root` lets
    // tests stand in for "/".
    static std::string timeZone(const EnvReader& env, const std::filesystem::path& root = "/");
    // The messages locale without codeset or modifier ("de_AT" from "de_AT.UTF-8@euro"), from
    // LC_ALL, LC_MESSAGES or LANG, the first one set; "en" for the C and POSIX locales.
    static std::string language(const EnvReader& env);

    // Derives the application's device id from a machine id; exposed for tests.
    static std::string AppSpecificId(const std::string& machineId);
};

}  // namespace engine
