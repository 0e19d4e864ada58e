#pragma once
// The round's source of cosmetic randomness (which burst sound, how a falling bubble drifts).
// It is seeded from the round's seeds, so a replayed round sounds and looks the same; no rule
// that scores or places a bubble draws from it.
#include <cstdint>
#include <string_view>

namespace zintra {

class RoundRandom {
public:
    void Seed(uint64_t seed) { state_ = seed; }
    // FNV-1a over the texts, then mixed.
    static uint64_t SeedFrom(std::string_view a, std::string_view b, std::string_view c, int n);

    uint64_t Next();
    // Whole number in [lo, hi], both included.
    int Range(int lo, int hi);
    // Float in [lo, hi).
    float Range(float lo, float hi);

private:
    uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace zintra
