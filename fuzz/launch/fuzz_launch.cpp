// The version configuration the launch reads at every start, from the shipped content or from
// the persistent folder an update wrote: any text is a configuration or none, and one that was
// read is written back as a line that reads as the same numbers and channel.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/platform/channel/channel_type.h"
#include "src/launch/version_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto config = zintra::VersionConfig::Parse(text);
    if (!config) return 0;
    const auto channel = zintra::ParseChannelType(config->channel);
    if (channel && zintra::ChannelTypeName(*channel) != config->channel) __builtin_trap();
    const auto again = zintra::VersionConfig::Parse(config->ToText());
    if (!again || again->build != config->build || again->server != config->server) __builtin_trap();
    return 0;
}
