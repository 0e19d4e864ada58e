#pragma once
// The build flavours the application ships under. The member names are the channel names that
// the version configuration writes, so they are spelled exactly so and parsed case-sensitively.
#include <optional>
#include <string_view>

namespace zintra {

enum class ChannelType : int {
    DevelopTest = 0,
    IOS_Debug = 1,
    IOS_Release = 2,
    Android_Release = 3,
};

// The member of that exact name; none for anything else.
std::optional<ChannelType> ParseChannelType(std::string_view name);
std::string_view ChannelTypeName(ChannelType type);

}  // namespace zintra
