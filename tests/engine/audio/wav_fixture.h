#pragma once
// Builds small PCM WAV clips in memory, so audio tests know each clip's exact length.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"

namespace zintra::test {

// 16-bit mono at `rate` Hz, a quiet 440 Hz tone lasting `seconds`.
inline std::vector<std::uint8_t> MakeWav(double seconds, int rate = 8000) {
    const auto samples = static_cast<std::uint32_t>(std::lround(seconds * rate));
    const std::uint32_t dataBytes = samples * 2;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { out.push_back(std::uint8_t(v)); out.push_back(std::uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(t[i])); };
    tag("RIFF"); u32(36 + dataBytes); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(1); u32(std::uint32_t(rate)); u32(std::uint32_t(rate) * 2); u16(2); u16(16);
    tag("data"); u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(2000 * std::sin(6.283185307 * 440.0 * i / rate))));
    return out;
}

inline std::shared_ptr<engine::AudioClip> MakeWavClip(const std::string& name, double seconds) {
    return std::make_shared<engine::AudioClip>(name, "wav", MakeWav(seconds));
}

}  // namespace zintra::test
