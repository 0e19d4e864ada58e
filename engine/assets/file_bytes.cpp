#include "engine/assets/file_bytes.h"

#include <fstream>

namespace engine {

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::error_code ignored;
    // Only a hint: the file may change, or not be a regular file at all.
    if (const auto size = std::filesystem::file_size(file, ignored); !ignored) bytes.reserve(size);
    char buffer[64 * 1024];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace engine
