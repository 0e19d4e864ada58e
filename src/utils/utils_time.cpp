// Utils: time, dates and their texts.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "src/common/rounding.h"
#include "src/utils/utils.h"

namespace zintra {

namespace {

constexpr std::int64_t kDay = 86400;
// The servers count calendar days in UTC+8.
constexpr std::int64_t kServerDayOffset = 8 * 3600;

double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The local zone's offset from UTC at the Unix epoch, in seconds (east positive).
long LocalOffsetAtEpoch() {
    const std::time_t epoch = 0;
    std::tm local{};
    if (!localtime_r(&epoch, &local)) return 0;
    return local.tm_gmtoff;
}

// The sign goes in front of the padding and does not count towards the two digits: 5 gives "05",
// -5 gives "-05", 123 stays "123".
std::string TwoDigits(std::int64_t v) {
    std::string out = v < 0 ? "-" : "";
    const std::string digits = std::to_string(v < 0 ? -v : v);
    if (digits.size() < 2) out += '0';
    return out + digits;
}

// C++ division truncates towards zero, so one is taken off when there is a remainder and the signs
// differ. For -1 / 86400 this gives -1 instead of 0, placing the second before the epoch in the
// day that starts at -86400.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// Milliseconds are scaled before rounding; rounding first would leave only whole seconds.
double Utils::GetTimeStamp(bool bflag) { return RoundHalfEven(bflag ? NowSeconds() : NowSeconds() * 1000.0); }

DateTime Utils::GetUnixDateTime(double time) { return DateTimeFromSeconds(time); }

double Utils::GetUnixTimeStamp(DateTime time) { return RoundHalfEven(SecondsSinceEpoch(time)); }

std::int64_t Utils::GetDayStartStamp(std::int64_t time) { return FloorDiv(time, kDay) * kDay; }

std::int64_t Utils::GetDayStartStamp() { return GetDayStartStamp(static_cast<std::int64_t>(NowSeconds())); }

std::int64_t Utils::GetTimesDtDays(std::int64_t tp1, std::int64_t tp2) {
    if (tp1 == -1) return -1;
    // The remainder keeps the sign of its dividend, as the servers' own arithmetic does; for the
    // times of this century both are positive.
    const std::int64_t start1 = tp1 - (tp1 + kServerDayOffset) % kDay;
    // Both times are moved back to their UTC+8 midnight, so calendar days count and not elapsed
    // time. For 57599 (23:59:59 there) and 57600 (00:00:00) the starts are -28800 and 57600, which
    // is one day although a single second has passed.
    const std::int64_t start2 = tp2 - (tp2 + kServerDayOffset) % kDay;
    return static_cast<std::int64_t>(RoundHalfEven(static_cast<double>(start2 - start1) / kDay));
}

DateTime Utils::ConvertIntDateTime(double d) {
    // The same 1970 offset serves every date, so the result does not follow later daylight-saving
    // changes. With an offset of 28800, d = 0 gives 08:00:00 on 1970-01-01.
    return DateTimeFromSeconds(static_cast<double>(LocalOffsetAtEpoch()) + d);
}

std::string Utils::GetTimestampFormat(double timestamp, std::string_view format) {
    return FormatDateTime(ConvertIntDateTime(timestamp), format);
}

std::string Utils::GetTimestampFormat(std::string_view format) { return GetTimestampFormat(GetTimeStamp(true), format); }

std::optional<std::int32_t> Utils::GetTimestampByTimeStr(std::string_view timestr, bool /*ismill*/,
                                                         std::string_view /*format*/) {
    const std::optional<DateTime> t = ParseDateTime(timestr);
    if (!t) return std::nullopt;
    // Floor goes to the earlier second, so a fraction before 1970 rounds away from zero.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(*t).time_since_epoch().count();
    // Keeps the low 32 bits: 2147483648 comes out as -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds));
}

std::string Utils::GetDateStrByTimeDt(std::int64_t timeDt, bool isHours) {
    // Each part is what the larger units leave over. 90061 seconds split into 1, 1, 1 and 1,
    // giving "01:01:01:01", or "25:01:01" with isHours.
    const std::int64_t days = timeDt / kDay, hours = timeDt % kDay / 3600;
    const std::int64_t minutes = timeDt % 3600 / 60, seconds = timeDt % 60;
    if (isHours) return TwoDigits(days * 24 + hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
    return TwoDigits(days) + ":" + TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

std::string Utils::GetDateStrByTimeDt(std::int64_t timeDt) {
    // 3725 seconds give "02:05": the whole hour is dropped and 125 seconds remain.
    return TwoDigits(timeDt % 3600 / 60) + ":" + TwoDigits(timeDt % 60);
}

Utils::HMS Utils::GetTimeHMS(double time) {
    // Beyond 32-bit seconds (68 years) there is no count to split; NaN is no time at all.
    time = std::isnan(time) ? 0.0 : std::clamp(time, -2147483647.0, 2147483647.0);
    HMS out;
    out.s = static_cast<int>(time);
    out.m = out.s / 60;
    out.h = out.s / 3600;
    // At this point s, m and h each hold the whole time in their own unit, so seconds must be
    // reduced before m is. For 3725.5 they are 3725, 62 and 1; then s becomes 3725 - 3720 = 5 and
    // m becomes 62 - 60 = 2.
    out.s -= 60 * out.m;
    out.m -= 60 * out.h;
    // Truncated and not rounded, so ms stays below 1000. A negative time gives a negative ms, like
    // the other parts.
    out.ms = static_cast<int>((time - std::trunc(time)) * 1000.0);
    return out;
}

std::string Utils::GetMonthEN(int month) { return std::string(MonthName(month >= 1 && month <= 11 ? month + 1 : 1)); }

// Shares GetMonthEN's mapping, so both texts agree on the month for any input.
std::string Utils::GetMonthENLite(int month) { return GetMonthEN(month).substr(0, 3); }

}  // namespace zintra
