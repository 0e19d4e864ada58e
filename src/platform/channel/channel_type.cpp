/*
 * Translates channel names to enum members and back by scanning one constant table, so both
 * directions share the same spellings.
 */
#include "src/platform/channel/channel_type.h"

#include <array>
#include <utility>

namespace zintra {

namespace {

constexpr std::array<std::pair<std::string_view, ChannelType>, 4> kNames{{
    {"DevelopTest", ChannelType::DevelopTest},
    {"IOS_Debug", ChannelType::IOS_Debug},
    {"IOS_Release", ChannelType::IOS_Release},
    {"Android_Release", ChannelType::Android_Release},
}};

}  // namespace

std::optional<ChannelType> ParseChannelType(std::string_view name) {
    for (const auto& [text, type] : kNames)
        if (text == name) return type;
    return std::nullopt;
}

std::string_view ChannelTypeName(ChannelType type) {
    for (const auto& [text, member] : kNames)
        if (member == type) return text;
    // Reached only by a value cast from outside the four members; the view is then empty.
    return {};
}

}  // namespace zintra
