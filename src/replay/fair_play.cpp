/*
 * Sorts a round's think times to get their min, median and max, then words a reason when that
 * median is too low.
 */
#include "src/replay/fair_play.h"

#include <algorithm>
#include <cstdio>

namespace zintra {

ThinkTime SummariseThinkTime(std::vector<double> seconds) {
    ThinkTime t;
    t.shots = seconds.size();
    if (seconds.empty()) return t;
    std::sort(seconds.begin(), seconds.end());
    const std::size_t n = seconds.size();
    t.min = seconds.front();
    t.max = seconds.back();
    // For 1, 2, 3, 9 this averages indices 1 and 2, giving 2.5.
    t.median = n % 2 ? seconds[n / 2] : 0.5 * (seconds[n / 2 - 1] + seconds[n / 2]);
    return t;
}

std::string SuperhumanThinkReason(const ThinkTime& t) {
    // A round without shots keeps a median of 0, so it must be excluded first.
    if (t.shots == 0 || t.median >= kSuperhumanMedianThink) return {};
    char text[160];
    std::snprintf(text, sizeof text, "median think time %.3f s per shot, under %.2f s", t.median,
                  kSuperhumanMedianThink);
    return text;
}

}  // namespace zintra
