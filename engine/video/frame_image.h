#pragma once
// One rendered frame read back from the renderer: 8-bit RGBA, rows from the top, exactly the
// pixels the player sees. Screenshots and screenshot tests use it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // x from the left, y from the top. Outside the image: transparent black.
    Rgba8 PixelAt(int x, int y) const;
    // Writes a PNG; false with the reason when the file cannot be written.
    bool SavePng(const std::filesystem::path& file, std::string& error) const;
    static std::optional<FrameImage> LoadPng(const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
