#include "src/replay/replay_clock.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zintra {

namespace {

// Non-negative floats order like their bit patterns, so a monotone test over them can be
// bisected on the bits. The smallest bits in [lo, hi] for which `pred` holds (pred false then
// true), or hi + 1 when it never holds.
template <class Pred>
uint32_t FirstTrue(uint32_t lo, uint32_t hi, Pred pred) {
    uint64_t a = lo, b = static_cast<uint64_t>(hi) + 1;
    while (a < b) {
        uint64_t m = (a + b) / 2;
        if (pred(std::bit_cast<float>(static_cast<uint32_t>(m))))
            b = m;
        else
            a = m + 1;
    }
    return static_cast<uint32_t>(a);
}

int Remain(float left) { return static_cast<int>(left * 60.0f); }
int Elapsed(float left, float length) { return static_cast<int>((length - left) * 60.0f); }

ClockSpan Span(uint32_t first, uint32_t last) {
    ClockSpan s;
    if (first > last) return s;
    s.lo = std::bit_cast<float>(first);
    s.hi = std::bit_cast<float>(last);
    s.empty = false;
    return s;
}

}  // namespace

ClockSpan ClockSpan::Intersect(const ClockSpan& o) const {
    ClockSpan s;
    if (empty || o.empty) return s;
    s.lo = std::max(lo, o.lo);
    s.hi = std::min(hi, o.hi);
    s.empty = s.lo > s.hi;
    return s;
}

int RoundFrames(float roundLength) { return static_cast<int>(roundLength * 60.0f); }

ClockSpan ClockForRemain(int f, float length) {
    if (!(length > 0.0f)) return {};
    const uint32_t top = std::bit_cast<uint32_t>(length);
    const uint32_t first = FirstTrue(0, top, [&](float x) { return Remain(x) >= f; });
    const uint32_t past = FirstTrue(0, top, [&](float x) { return Remain(x) > f; });
    if (first > top || past == 0) return {};
    return Span(first, past - 1);
}

ClockSpan ClockForElapsed(int e, float length) {
    if (!(length > 0.0f)) return {};
    const uint32_t top = std::bit_cast<uint32_t>(length);
    // Elapsed falls as the time left grows.
    const uint32_t first = FirstTrue(0, top, [&](float x) { return Elapsed(x, length) <= e; });
    const uint32_t past = FirstTrue(0, top, [&](float x) { return Elapsed(x, length) < e; });
    if (first > top || past == 0) return {};
    return Span(first, past - 1);
}

float Middle(const ClockSpan& s) {
    const uint32_t a = std::bit_cast<uint32_t>(s.lo), b = std::bit_cast<uint32_t>(s.hi);
    return std::bit_cast<float>(a + (b - a) / 2);
}

IntRange TimeBonusRange(const ClockSpan& s) {
    if (s.empty) return {};
    return {static_cast<int>(s.lo * 100.0f), static_cast<int>(s.hi * 100.0f)};
}

}  // namespace zintra
