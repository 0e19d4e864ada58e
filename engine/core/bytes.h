#pragma once
// A run of bytes as every layer passes it: file contents, downloads, package entries.
#include <cstdint>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

}  // namespace engine
