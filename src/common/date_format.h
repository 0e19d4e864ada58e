#pragma once
// Dates as the scripts write them: custom date patterns in the notation the game's texts use
// ("yyyy-MM-dd HH:mm:ss", "yyyy-MM", "dd MMM yyyy", ...), English month and day names, and
// a lenient reader of the date texts the servers send. Times carry no zone: they are the wall
// clock of whatever zone the caller has chosen.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zintra {

// A wall-clock instant, milliseconds since 1970-01-01 00:00:00 of an unnamed zone.
using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

// The calendar fields of an instant; weekday 0 is Sunday.
struct CivilTime {
    int year, month, day, hour, minute, second, millisecond, weekday;
};
CivilTime ToCivil(DateTime t);

// "January" for 1 to "December" for 12.
std::string_view MonthName(int month);

// From seconds (fractions kept to the millisecond, truncated towards the past), clamped to the
// years 1 to 9999.
DateTime DateTimeFromSeconds(double seconds);
// Seconds since 1970-01-01 00:00:00, fractions included.
double SecondsSinceEpoch(DateTime t);

// Pattern letters: yyyy/yyy/yy/y year, MMMM/MMM/MM/M month, dddd/ddd day name, dd/d day, HH/H
// and hh/h hours (24 and 12), mm/m, ss/s, f... fractions, tt/t AM/PM. Text in '...' or "..."
// and a character after a backslash are copied; every other character is copied as it stands.
std::string FormatDateTime(DateTime t, std::string_view pattern);

// "2023-11-14", "2023/11/14 22:13", "2023-11-14 22:13:20.5", "2023-11-14T22:13:20Z",
// "2023-11-14T22:13:20+08:00": the date, an optional time, and a zone suffix that is read and
// ignored. Empty for anything else, or for a date that does not exist.
std::optional<DateTime> ParseDateTime(std::string_view text);

}  // namespace zintra
