/*
 * Tests the time functions of Utils: day counting, day starts, formatting, parsing, durations,
 * month names and conversion to and from DateTime. Different functions count in different zones,
 * so the tables fix which one applies: UTC+8 for day differences, UTC for day starts and the local
 * zone for timestamp texts. Tests that depend on the local zone set it through a LocalZone guard.
 * Many cases build on 1700000000, which is 2023-11-14 22:13:20 UTC.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "src/utils/utils.h"

namespace zintra {
namespace {

// Runs a test in a chosen local zone (POSIX zone strings need no zone database) and restores the
// process's zone afterwards.
class LocalZone {
public:
    explicit LocalZone(const char* tz) {
        // The text is copied because the pointer from getenv may stop being valid once setenv
        // changes the variable.
        if (const char* old = std::getenv("TZ")) before_ = old;
        setenv("TZ", tz, 1);
        // The C library takes over a changed TZ when tzset runs, so both the constructor and the
        // destructor call it after the change. The setting holds for the whole process.
        tzset();
    }
    ~LocalZone() {
        if (before_) setenv("TZ", before_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty means that TZ was not set at all, which the destructor restores with unsetenv; that
    // differs from a TZ set to an empty text.
    std::optional<std::string> before_;
};

TEST(UtilsTime, CalendarDaysAreCountedInUtcPlusEight) {
    // 1699977600 is 2023-11-15 00:00:00 in UTC+8 (16:00 UTC the day before).
    struct Case {
        // The result is the day of tp2 minus the day of tp1, so it is negative when tp2 lies
        // earlier. A single second can count as a day if midnight falls between the two. A
        // negative timestamp gives -1 rather than a distance.
        std::int64_t tp1, tp2, days;
    } cases[] = {
        {1700000000, 1700086400, 1},
        {1700086400, 1700000000, -1},
        {1699977600, 1700063999, 0},   // first and last second of one UTC+8 day
        {1699977600, 1699977599, -1},  // one second back is the day before
        {1699977599, 1699977600, 1},
        {1700000000, 1700000000 + 30 * 86400, 30},
        {-1, 1700000000, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::GetTimesDtDays(c.tp1, c.tp2), c.days) << c.tp1 << " -> " << c.tp2;
}

TEST(UtilsTime, DayStartIsMidnightUtc) {
    // 1699920000 is 19675 times 86400, so it is its own day start in the next line.
    EXPECT_EQ(Utils::GetDayStartStamp(1700000000), 1699920000);
    EXPECT_EQ(Utils::GetDayStartStamp(1699920000), 1699920000);
    // The division must round down, not towards zero: one second before the epoch belongs to the
    // day that starts at -86400.
    EXPECT_EQ(Utils::GetDayStartStamp(-1), -86400);
    const std::int64_t today = Utils::GetDayStartStamp();
    EXPECT_EQ(today % 86400, 0);
    EXPECT_LE(today, static_cast<std::int64_t>(std::time(nullptr)));
    EXPECT_GT(today + 86400, static_cast<std::int64_t>(std::time(nullptr)));
}

// POSIX zone strings count westwards, so "CST-8" is eight hours ahead of UTC and "EST5" five hours
// behind. In the formats, quotes and a backslash mark letters that are printed as they are: 'at'
// and \h.
TEST(UtilsTime, TimestampTextsUseTheLocalZoneAtTheEpoch) {
    struct Case {
        const char* zone;
        double timestamp;
        const char* format;
        const char* text;
    } cases[] = {
        {"UTC0", 1700000000, "yyyy-MM-dd HH:mm:ss", "2023-11-14 22:13:20"},
        {"CST-8", 1700000000, "yyyy-MM-dd HH:mm:ss", "2023-11-15 06:13:20"},
        {"EST5", 1700000000, "yyyy-MM-dd HH:mm:ss", "2023-11-14 17:13:20"},
        {"UTC0", 1700000000, "yyyy-MM", "2023-11"},
        {"UTC0", 0, "yyyy-MM-dd HH:mm:ss", "1970-01-01 00:00:00"},
        {"UTC0", 1700000000.25, "HH:mm:ss.fff", "22:13:20.250"},
        {"UTC0", 1700000000, "dd MMM yyyy, dddd h:mm tt", "14 Nov 2023, Tuesday 10:13 PM"},
        {"UTC0", 1700000000, "MMMM d, yy", "November 14, 23"},
        {"UTC0", 1700000000, "'at' HH\\h mm", "at 22h 13"},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so the former zone is back before the next case sets its
        // own.
        LocalZone zone(c.zone);
        EXPECT_EQ(Utils::GetTimestampFormat(c.timestamp, c.format), c.text) << c.zone << " " << c.format;
    }
}

TEST(UtilsTime, CurrentTimeFormsAgreeWithTheSystemClock) {
    LocalZone zone("UTC0");
    const double before = static_cast<double>(std::time(nullptr));
    const double seconds = Utils::GetTimeStamp();
    // Passing false gives milliseconds instead of seconds, but still as a whole number.
    const double millis = Utils::GetTimeStamp(false);
    const double after = static_cast<double>(std::time(nullptr));
    EXPECT_EQ(seconds, std::floor(seconds));
    EXPECT_EQ(millis, std::floor(millis));
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after + 1);
    EXPECT_NEAR(millis / 1000.0, seconds, 1.0);
    EXPECT_EQ(Utils::GetTimestampFormat("yyyy").size(), 4u);
}

// The written offset is accepted but not applied, so "+08:00" and "Z" give the same seconds.
// Fractions are cut off, and missing parts count as zero. The year 2040 lies beyond 2147483647 and
// wraps to a negative 32-bit value. Failure needs nullopt because -1 is a valid result, one second
// before the epoch.
TEST(UtilsTime, DateTextsAreReadWithTheirZoneIgnored) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> seconds;
    } cases[] = {
        {"2023-11-14 22:13:20", 1700000000},
        {"2023/11/14 22:13:20", 1700000000},
        {"2023-11-14T22:13:20Z", 1700000000},
        {"2023-11-14T22:13:20+08:00", 1700000000},
        {"2023-11-14 22:13:20.999", 1700000000},
        {"  2023-11-14 22:13  ", 1700000000 - 20},
        {"2023-11-14", 1699920000},
        {"1970-01-01 00:00:00", 0},
        {"1969-12-31 23:59:59", -1},
        {"2040-01-01 00:00:00", static_cast<std::int32_t>(static_cast<std::uint32_t>(2208988800u))},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"2023-02-30", std::nullopt},
        {"2023-11-14 25:00", std::nullopt},
        {"2023-11-14 22:13:20 junk", std::nullopt},
        {"2023-11/14", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::GetTimestampByTimeStr(c.text), c.seconds) << c.text;
}

TEST(UtilsTime, DurationTexts) {
    // Leaving out the flag is a form of its own, equal to neither true nor false. It shows minutes
    // within the hour, so 3725 seconds give "02:05" and the hour is dropped. With true the hours
    // run on past 24, and with false days are split off: 90061 seconds are "25:01:01" or
    // "01:01:01:01".
    struct Case {
        std::int64_t dt;
        const char* minutes;   // GetDateStrByTimeDt(dt)
        const char* hours;     // GetDateStrByTimeDt(dt, true)
        const char* days;      // GetDateStrByTimeDt(dt, false)
    } cases[] = {
        {0, "00:00", "00:00:00", "00:00:00:00"},
        {59, "00:59", "00:00:59", "00:00:00:59"},
        {3725, "02:05", "01:02:05", "00:01:02:05"},
        {90061, "01:01", "25:01:01", "01:01:01:01"},
        {100 * 86400 + 1, "00:01", "2400:00:01", "100:00:00:01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::GetDateStrByTimeDt(c.dt), c.minutes) << c.dt;
        EXPECT_EQ(Utils::GetDateStrByTimeDt(c.dt, true), c.hours) << c.dt;
        EXPECT_EQ(Utils::GetDateStrByTimeDt(c.dt, false), c.days) << c.dt;
    }
}

TEST(UtilsTime, SplitsSecondsIntoHoursMinutesSecondsAndMilliseconds) {
    // 3725.25 is 3600 + 2 * 60 + 5 + 0.25.
    const Utils::HMS t = Utils::GetTimeHMS(3725.25);
    EXPECT_EQ(t.h, 1);
    EXPECT_EQ(t.m, 2);
    EXPECT_EQ(t.s, 5);
    EXPECT_EQ(t.ms, 250);
    // The fraction is 999.6 milliseconds; rounding it up would need a carry into the seconds.
    const Utils::HMS small = Utils::GetTimeHMS(59.9996);
    EXPECT_EQ(small.m, 0);
    EXPECT_EQ(small.s, 59);
    EXPECT_EQ(small.ms, 999) << "truncated, not rounded";
}

TEST(UtilsTime, MonthNamesCountFromZero) {
    // Months run from 0 to 11, and a number outside that range falls back to January.
    struct Case {
        int month;
        const char* name;
        const char* lite;
    } cases[] = {{0, "January", "Jan"}, {1, "February", "Feb"}, {8, "September", "Sep"},
                 {11, "December", "Dec"}, {12, "January", "Jan"}, {-3, "January", "Jan"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::GetMonthEN(c.month), c.name) << c.month;
        EXPECT_EQ(Utils::GetMonthENLite(c.month), c.lite) << c.month;
    }
}

TEST(UtilsTime, UnixDatesRoundTrip) {
    // The DateTime keeps the half second; it is lost only on the way back to a whole timestamp.
    const DateTime t = Utils::GetUnixDateTime(1700000000.5);
    EXPECT_EQ(FormatDateTime(t, "yyyy-MM-dd HH:mm:ss.fff"), "2023-11-14 22:13:20.500");
    EXPECT_EQ(Utils::GetUnixTimeStamp(t), 1700000000);  // .5 rounds to the even second
    EXPECT_EQ(Utils::GetUnixTimeStamp(Utils::GetUnixDateTime(1700000001.5)), 1700000002);
    // Out of the calendar's reach: held at its ends, never undefined.
    EXPECT_EQ(FormatDateTime(Utils::GetUnixDateTime(1e300), "yyyy-MM-dd"), "9999-12-31");
    EXPECT_EQ(FormatDateTime(Utils::GetUnixDateTime(-1e300), "yyyy-MM-dd"), "0001-01-01");
    // Not a number has no nearest end of the calendar, so it gives the epoch.
    EXPECT_EQ(FormatDateTime(Utils::GetUnixDateTime(std::nan("")), "yyyy"), "1970");
}

}  // namespace
}  // namespace zintra
