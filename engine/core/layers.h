#pragma once
// Named layers, as scene objects and ray casts use them. The numbers are fixed so that masks
// written in content stay valid.
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine::Layers {

constexpr int Default = 0;
constexpr int UI = 5;
constexpr int Bubble = 8;
constexpr int Abyss = 9;
constexpr int kCount = 32;

// -1 for a name that is not a layer.
int NameToLayer(std::string_view name);
// Empty for a number that has no name.
std::string_view LayerToName(int layer);
// Bit mask of the named layers; unknown names add nothing.
uint32_t GetMask(std::initializer_list<std::string_view> names);
constexpr uint32_t MaskOf(int layer) { return layer >= 0 && layer < kCount ? (1u << layer) : 0u; }
constexpr uint32_t kAll = 0xFFFFFFFFu;

}  // namespace engine::Layers
