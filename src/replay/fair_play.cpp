/*
 * Reduces a round's think times to a summary, then words a reason when its median is too low.
 */
#include "src/replay/fair_play.h"

#include <algorithm>
#include <cstdio>

namespace zintra {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Sorted 1, 2, 4, 9 gives 0.5 * (2 + 4) = 3; with no values the index n / 2 - 1 would wrap
    // around.
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

ThinkTime SummariseThinkTime(std::vector<double> seconds) {
    ThinkTime t;
    t.shots = seconds.size();
    if (seconds.empty()) return t;
    std::sort(seconds.begin(), seconds.end());
    t.min = seconds.front();
    t.max = seconds.back();
    t.median = Median(std::move(seconds));
    return t;
}

std::string SuperhumanThinkReason(const ThinkTime& t) {
    // A median of exactly the limit passes.
    if (t.shots == 0 || t.median >= kSuperhumanMedianThink) return {};
    char text[160];
    std::snprintf(text, sizeof text, "median think time %.3f s per shot, under %.2f s", t.median,
                  kSuperhumanMedianThink);
    return text;
}

}  // namespace zintra
