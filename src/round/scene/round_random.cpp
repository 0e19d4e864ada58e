#include "src/round/scene/round_random.h"

namespace zintra {

uint64_t RoundRandom::SeedFrom(std::string_view a, std::string_view b, std::string_view c, int n) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::string_view s) {
        for (unsigned char ch : s) {
            h ^= ch;
            h *= 1099511628211ull;
        }
        h ^= 0xFF;  // separator, so "ab","c" and "a","bc" differ
        h *= 1099511628211ull;
    };
    mix(a);
    mix(b);
    mix(c);
    h ^= static_cast<uint64_t>(static_cast<uint32_t>(n));
    h *= 1099511628211ull;
    return h;
}

// splitmix64: small, fast and the same everywhere.
uint64_t RoundRandom::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int RoundRandom::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
    return lo + static_cast<int>(Next() % span);
}

float RoundRandom::Range(float lo, float hi) {
    // 24 random bits: every value is exact in float.
    float u = static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
    return lo + (hi - lo) * u;
}

}  // namespace zintra
