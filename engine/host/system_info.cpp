/*
 * Answers device queries from Linux files, POSIX calls and environment variables, trying sources
 * in order of preference and ending in a fixed or generated value. The device id is the one result
 * kept between calls; the others are read afresh. Small helpers read and trim first lines, so a
 * missing file and a blank one both come out as empty text.
 */
#include "engine/host/system_info.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/folders.h"
#include "engine/core/hex.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Keys the derivation so that the id means nothing outside this application.
constexpr std::string_view kAppIdKey = "zintra.device-id.v1";

std::string Trim(std::string text) {
    const char* space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (in) std::getline(in, line);
    return Trim(line);
}

// Accepts exactly 32 hex digits of either case, so an empty or placeholder machine id file is
// passed over.
bool IsHexId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// A random id made once and kept in the persistent folder, for systems without a machine id.
std::string PersistedRandomId() {
    const auto file = AppFolders().persistent / "device-id";
    // A missing or malformed file falls through to a new id, which then overwrites it.
    if (std::string kept = FirstLine(file); IsHexId(kept)) return kept;
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        LogError("device id: no random bytes");
        return std::string(32, '0');
    }
    std::string id = HexString(bytes.data(), bytes.size());
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::trunc);
    out << id << '\n';
    if (!out) LogError("device id: cannot keep the id in " + file.string());
    return id;
}

// The part of a zoneinfo path after "zoneinfo/", or empty.
std::string ZoneFromPath(const std::string& path) {
    constexpr std::string_view marker = "zoneinfo/";
    const auto at = path.rfind(marker);
    return at == std::string::npos ? std::string{} : path.substr(at + marker.size());
}

}  // namespace

EnvReader ProcessEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

std::string SystemInfo::AppSpecificId(const std::string& machineId) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The machine id is the HMAC key and the application's constant is the message. Changing the
    // constant, the hash or the cut below would give every device a new id.
    HMAC(EVP_sha256(), machineId.data(), static_cast<int>(machineId.size()),
         reinterpret_cast<const unsigned char*>(kAppIdKey.data()), kAppIdKey.size(), digest, &length);
    // Keeps 16 of the 32 digest bytes, which makes 32 hex digits, the same length as a persisted
    // random id.
    return HexString(digest, length < 16 ? length : 16);
}

std::string SystemInfo::deviceUniqueIdentifier() {
    // The static runs this once, even with several threads calling, so later changes to the files
    // do not alter the id within a process.
    static const std::string id = [] {
        for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
            if (std::string machine = FirstLine(file); IsHexId(machine)) return AppSpecificId(machine);
        return PersistedRandomId();
    }();
    return id;
}

std::string SystemInfo::deviceName() {
    // The buffer is zeroed and its last byte withheld from the call, so the name stays terminated
    // even if it is cut short.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

std::string SystemInfo::deviceModel() {
    if (std::string product = FirstLine("/sys/class/dmi/id/product_name"); !product.empty()) return product;
    utsname u{};
    if (uname(&u) == 0) return u.machine;
    return "PC";
}

std::string SystemInfo::operatingSystem() {
    std::string pretty;
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME="; one surrounding pair of double quotes is then
        // removed if present.
        pretty = line.substr(12);
        if (pretty.size() >= 2 && pretty.front() == '"' && pretty.back() == '"')
            pretty = pretty.substr(1, pretty.size() - 2);
        break;
    }
    utsname u{};
    std::string kernel = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release + " " + u.machine : "Linux";
    return pretty.empty() ? kernel : pretty + "; " + kernel;
}

bool SystemInfo::networkAvailable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // An entry may carry a null address, so this test must come before the family is read
        // below.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        if (!(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
        const int family = a->ifa_addr->sa_family;
        // Entries of other families, such as link-layer ones, do not count: an interface needs an
        // IPv4 or IPv6 address.
        found = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

std::string SystemInfo::timeZone(const EnvReader& env, const std::filesystem::path& root) {
    // env is called untested and must not be empty. ":/usr/share/zoneinfo/Europe/Berlin" loses its
    // colon and yields "Europe/Berlin", "UTC0" is returned as it stands, and a lone ":" falls
    // through to the files.
    if (const char* tz = env("TZ"); tz && *tz) {
        std::string zone = tz;
        if (zone.front() == ':') zone.erase(0, 1);
        if (std::string inner = ZoneFromPath(zone); !inner.empty()) return inner;
        if (!zone.empty()) return zone;
    }
    if (std::string zone = FirstLine(root / "etc/timezone"); !zone.empty()) return zone;
    std::error_code ec;
    // Only the link's text is read, so a relative target works too. If localtime is a plain file
    // or missing, ec is set and the result is "UTC".
    const auto target = std::filesystem::read_symlink(root / "etc/localtime", ec);
    if (!ec)
        if (std::string zone = ZoneFromPath(target.string()); !zone.empty()) return zone;
    return "UTC";
}

std::string SystemInfo::language(const EnvReader& env) {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to empty text counts as unset, and the next one is tried.
        if (const char* value = env(name); value && *value) {
            locale = value;
            break;
        }
    }
    // The cut comes before the comparison so that "C.UTF-8" becomes "C" and gives "en". Without
    // '.' or '@' the position is npos and the whole locale stays.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
    return locale;
}

}  // namespace engine
