#pragma once
// The board's sounds that come in variants, one of them drawn from the round's random generator
// (whose Range includes both ends, so variant v is entry v - 1): named from a table, so that no
// name is built on every landing, burst or drop.
#include <string_view>

namespace zintra {

constexpr std::string_view kImpactSounds[] = {"13_1", "13_2", "13_3"};          // a shot lands
constexpr std::string_view kBurstSounds[] = {"14_1", "14_2", "14_3", "14_4"};   // a bubble bursts
constexpr std::string_view kBigDropSounds[] = {"20_1", "20_2"};                 // eleven or more fall

}  // namespace zintra
