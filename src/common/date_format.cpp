/*
 * Converts instants counted in milliseconds to calendar fields and text, and reads date text back
 * into instants. Formatting splits the instant once with ToCivil, then walks the pattern in runs
 * of equal characters, the run's length choosing the form of each field. Parsing moves a single
 * index through the text with small helpers, checks ranges only once everything has been read, and
 * answers nullopt at the first mismatch. No state is kept between calls and no zone conversion
 * takes place.
 */
#include "src/common/date_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace zintra {

namespace {

using namespace std::chrono;

constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first to agree with the weekday number that ToCivil stores, which indexes this
// table directly.
constexpr std::array<const char*, 7> kDays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

}  // namespace

// Throws std::out_of_range outside 1 to 12; month 0 wraps to a huge index and is caught by at() as
// well.
std::string_view MonthName(int month) { return kMonths.at(static_cast<std::size_t>(month - 1)); }

CivilTime ToCivil(DateTime t) {
    // floor rounds towards the past, so the time within the day is never negative. One millisecond
    // before the epoch gives 1969-12-31 and 86,399,999 ms, which is 23:59:59.999.
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const milliseconds inDay = t - day;
    const long long ms = inDay.count();
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(ms / 3'600'000),
            static_cast<int>(ms / 60'000 % 60),
            static_cast<int>(ms / 1000 % 60),
            static_cast<int>(ms % 1000),
            static_cast<int>(weekday{day}.c_encoding())};
}

namespace {

// value with at least `width` digits; a negative value keeps its sign in front.
void AppendPadded(std::string& out, long long value, std::size_t width) {
    if (value < 0) {
        out += '-';
        value = -value;
    }
    const std::string digits = std::to_string(value);
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

// Needs i inside the pattern. The result is at least 1, so the loop in FormatDateTime moves on
// with every run.
std::size_t RunLength(std::string_view p, std::size_t i) {
    std::size_t n = 1;
    while (i + n < p.size() && p[i + n] == p[i]) ++n;
    return n;
}

}  // namespace

DateTime DateTimeFromSeconds(double seconds) {
    // Years 1 to 9999, the dates the texts can spell; NaN is the epoch.
    constexpr double kFirst = -62135596800.0, kLast = 253402300799.999;
    // NaN is replaced before the clamp, which would pass it through, and converting NaN to an
    // integer is undefined. The bounds also keep the product below within range.
    const double clamped = std::isnan(seconds) ? 0.0 : std::clamp(seconds, kFirst, kLast);
    // floor, not a cast, so that times before the epoch also go to the earlier millisecond:
    // -0.0005 s is -0.5 ms and becomes -1.
    return DateTime{milliseconds{static_cast<long long>(std::floor(clamped * 1000.0))}};
}

double SecondsSinceEpoch(DateTime t) { return static_cast<double>(t.time_since_epoch().count()) / 1000.0; }

std::string FormatDateTime(DateTime t, std::string_view p) {
    const CivilTime c = ToCivil(t);
    std::string out;
    // There is no step in the loop header: a case either breaks, to skip its run of n characters,
    // or moves i itself and continues.
    for (std::size_t i = 0; i < p.size();) {
        const char ch = p[i];
        const std::size_t n = RunLength(p, i);
        switch (ch) {
            case 'y':
                // For the year 2005, "y" writes 5, "yy" writes 05 and "yyyy" writes 2005.
                AppendPadded(out, n <= 2 ? c.year % 100 : c.year, n == 1 ? 1 : n);
                break;
            case 'M':
                if (n >= 4) out += kMonths[c.month - 1];
                else if (n == 3) out += std::string_view(kMonths[c.month - 1]).substr(0, 3);
                else AppendPadded(out, c.month, n);
                break;
            case 'd':
                if (n >= 4) out += kDays[c.weekday];
                else if (n == 3) out += std::string_view(kDays[c.weekday]).substr(0, 3);
                else AppendPadded(out, c.day, n);
                break;
            case 'H': AppendPadded(out, c.hour, n > 2 ? 2 : n); break;
            // Hours 0 and 12 both show as 12; 13 shows as 1.
            case 'h': AppendPadded(out, c.hour % 12 == 0 ? 12 : c.hour % 12, n > 2 ? 2 : n); break;
            case 'm': AppendPadded(out, c.minute, n > 2 ? 2 : n); break;
            case 's': AppendPadded(out, c.second, n > 2 ? 2 : n); break;
            case 'f':
            case 'F': {
                // Milliseconds are all this clock keeps; further digits are zeros.
                std::string digits = std::to_string(1000 + c.millisecond).substr(1) + "0000";
                // The text holds seven digits here, so this only cuts. With 45 ms it is "0450000",
                // and "ff" leaves "04".
                digits.resize(n > 7 ? 7 : n);
                if (ch == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                }
                out += digits;
                break;
            }
            case 't': {
                const char* half = c.hour < 12 ? "AM" : "PM";
                out += n == 1 ? std::string(1, half[0]) : std::string(half);
                break;
            }
            case '\'':
            case '"': {
                const std::size_t close = p.find(ch, i + 1);
                // A quote that is never closed takes the rest of the pattern as literal text.
                const std::size_t end = close == std::string_view::npos ? p.size() : close;
                out += p.substr(i + 1, end - i - 1);
                i = end == p.size() ? end : end + 1;
                continue;
            }
            case '\\':
                // A backslash at the very end writes nothing; i then passes the end and the loop
                // stops.
                if (i + 1 < p.size()) out += p[i + 1];
                i += 2;
                continue;
            case '%':  // marks a one-letter pattern; writes nothing itself
                i += 1;
                continue;
            default:
                out.append(n, ch);
                break;
        }
        i += n;
    }
    return out;
}

namespace {

// Reads up to maxDigits digits (at least one) at text[i].
bool ReadNumber(std::string_view text, std::size_t& i, std::size_t maxDigits, int& value) {
    // The callers ask for at most nine digits, so the value fits an int. The index moves past what
    // was read.
    const std::size_t start = i;
    value = 0;
    while (i < text.size() && i - start < maxDigits && std::isdigit(static_cast<unsigned char>(text[i])))
        value = value * 10 + (text[i++] - '0');
    return i > start;
}

// Moves on only when the character matches, so it serves for required separators and for optional
// parts alike.
bool Expect(std::string_view text, std::size_t& i, char c) {
    if (i < text.size() && text[i] == c) {
        ++i;
        return true;
    }
    return false;
}

}  // namespace

std::optional<DateTime> ParseDateTime(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);

    std::size_t i = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    // The year takes exactly four digits: "23-11-14" stops after two and is refused.
    if (!ReadNumber(text, i, 4, y) || i != 4) return std::nullopt;
    const char sep = i < text.size() ? text[i] : '\0';
    // The first separator is remembered and must come again after the month, so "2023-11/14" is
    // refused.
    if (sep != '-' && sep != '/') return std::nullopt;
    ++i;
    if (!ReadNumber(text, i, 2, mo) || !Expect(text, i, sep) || !ReadNumber(text, i, 2, d)) return std::nullopt;

    // A date alone leaves the time fields at zero, which is midnight. Anything after the date must
    // be a time.
    if (i < text.size()) {
        if (text[i] != 'T' && text[i] != ' ') return std::nullopt;
        while (i < text.size() && (text[i] == ' ' || text[i] == 'T')) ++i;
        if (!ReadNumber(text, i, 2, h) || !Expect(text, i, ':') || !ReadNumber(text, i, 2, mi)) return std::nullopt;
        if (Expect(text, i, ':')) {
            if (!ReadNumber(text, i, 2, s)) return std::nullopt;
            if (Expect(text, i, '.')) {
                int fraction = 0;
                const std::size_t start = i;
                if (!ReadNumber(text, i, 9, fraction)) return std::nullopt;
                std::string digits(text.substr(start, i - start));
                // The fraction is cut or filled to three digits as text, because its leading zeros
                // count: ".5" becomes 500 ms, ".05" becomes 50 and ".123456" becomes 123.
                digits.resize(3, '0');
                ms = std::stoi(digits);
            }
        }
        // The zone is read so that it is not mistaken for junk, and then ignored.
        if (Expect(text, i, 'Z')) {
        } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
            int zh = 0, zm = 0;
            if (!ReadNumber(text, i, 2, zh)) return std::nullopt;
            // The colon and the minutes are optional, so "+08", "+0800" and "+08:00" are all
            // accepted.
            Expect(text, i, ':');
            ReadNumber(text, i, 2, zm);
        }
        if (i != text.size()) return std::nullopt;
    }
    // Two digits can still be out of range; 24:00 and a leap second's 60 are refused.
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Refuses days such as February 30 before the conversion to a day count, which would otherwise
    // yield some other date.
    if (!ymd.ok()) return std::nullopt;
    return DateTime{sys_days{ymd}} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
}

}  // namespace zintra
