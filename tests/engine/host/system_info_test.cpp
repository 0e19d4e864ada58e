/*
 * Checks how time zone, language and device id are worked out from environment variables, system
 * files and a machine id. The time zone and language lookups take an environment reader, and the
 * zone lookup also takes a root directory, so their cases run on made-up variables and a temporary
 * file tree. Only the last device id check asks the real machine.
 */
#include "engine/host/system_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tests/support/temp_dir.h"

namespace engine {
namespace {

// The closure owns the map, so the pointers it hands out last as long as the reader itself. Unset
// names give nullptr, which is different from a variable set to an empty string.
EnvReader Env(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

// A leading colon and the zoneinfo directory are both cut off, so ":/usr/share/zoneinfo/Etc/UTC"
// gives "Etc/UTC". A rule such as "EST5EDT" passes through unchanged.
TEST(SystemInfo, TimeZoneFromTheEnvironment) {
    struct Case {
        const char* tz;
        const char* expected;
    } cases[] = {
        {"Europe/Berlin", "Europe/Berlin"},
        {":America/New_York", "America/New_York"},
        {"/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"},
        {":/usr/share/zoneinfo/Etc/UTC", "Etc/UTC"},
        {"EST5EDT", "EST5EDT"},
    };
    // With nothing under the root, an answer can't come from the zone files of the machine running
    // the test.
    zintra::test::TempDir emptyRoot;
    for (const auto& c : cases)
        EXPECT_EQ(SystemInfo::timeZone(Env({{"TZ", c.tz}}), emptyRoot.path()), c.expected) << c.tz;
}

TEST(SystemInfo, TimeZoneFallsBackToTheSystemFilesThenUtc) {
    zintra::test::TempDir root;
    std::filesystem::create_directories(root / "etc");
    // An empty TZ counts as unset, and with no files in etc the last resort is UTC.
    EXPECT_EQ(SystemInfo::timeZone(Env({{"TZ", ""}}), root.path()), "UTC");

    // The zone is the part of the link's target after the zoneinfo directory.
    std::filesystem::create_symlink("/usr/share/zoneinfo/Australia/Perth", root / "etc/localtime");
    EXPECT_EQ(SystemInfo::timeZone(Env({}), root.path()), "Australia/Perth");

    // The localtime link is still there, so this also shows that etc/timezone is asked first. The
    // newline at its end must not reach the result.
    std::ofstream(root / "etc/timezone") << "Africa/Nairobi\n";
    EXPECT_EQ(SystemInfo::timeZone(Env({}), root.path()), "Africa/Nairobi");
}

// LC_ALL beats LC_MESSAGES, which beats LANG, and an empty value falls through to the next. The
// encoding and modifier are cut, so "de_AT.UTF-8@euro" gives "de_AT"; the C and POSIX locales, or
// no variable, give "en".
TEST(SystemInfo, LanguageFollowsLocalePrecedence) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    } cases[] = {
        {{{"LANG", "de_AT.UTF-8@euro"}}, "de_AT"},
        {{{"LC_ALL", "pt_BR.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "en_GB"}}, "pt_BR"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "en_GB"}}, "fr_FR"},
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LANG", "POSIX"}}, "en"},
        {{}, "en"},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemInfo::language(Env(c.env)), c.expected);
}

// The derived id has to be 32 lowercase hex digits, the same for each call with one machine id and
// different for another.
TEST(SystemInfo, DeviceIdIsDerivedAndNeverTheMachineIdItself) {
    const std::string machine = "0123456789abcdef0123456789abcdef";
    const std::string id = SystemInfo::AppSpecificId(machine);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(id, machine);
    EXPECT_EQ(id, SystemInfo::AppSpecificId(machine));
    EXPECT_NE(id, SystemInfo::AppSpecificId("fedcba9876543210fedcba9876543210"));

    // The real id differs per machine, so just its length and its stability between calls can be
    // checked.
    const std::string device = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(device.size(), 32u);
    EXPECT_EQ(device, SystemInfo::deviceUniqueIdentifier());
}

}  // namespace
}  // namespace engine
