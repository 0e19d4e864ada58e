/*
 * Translates between layer names and numbers by scanning one small table, and combines named
 * layers into a bit mask.
 */
#include "engine/core/layers.h"

#include <array>
#include <utility>

namespace engine::Layers {
namespace {
constexpr std::array<std::pair<std::string_view, int>, 7> kNames{{
    {"Default", Default},
    {"TransparentFX", 1},
    {"Ignore Raycast", 2},
    {"Water", 4},
    {"UI", UI},
    {"Bubble", Bubble},
    {"Abyss", Abyss},
}};
}  // namespace

int NameToLayer(std::string_view name) {
    for (auto& [n, l] : kNames)
        if (n == name) return l;
    return -1;
}

std::string_view LayerToName(int layer) {
    for (auto& [n, l] : kNames)
        if (l == layer) return n;
    return {};
}

uint32_t GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // An unknown name comes back as -1, which MaskOf turns into 0. "UI" and "Water" give 32 | 16 =
    // 48.
    for (auto n : names) mask |= MaskOf(NameToLayer(n));
    return mask;
}

}  // namespace engine::Layers
