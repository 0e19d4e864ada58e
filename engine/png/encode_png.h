#pragma once
// PNG encoding of a texture in memory, for everything that writes pictures: the content build's
// generated sprites, the image cache's disk copies, pictures a server hands out. libpng alone, so
// that the tools and servers which write pictures link nothing that draws.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

// The PNG bytes of one texture (8-bit RGBA, straight alpha); empty, with the reason, on failure.
// Safe on any thread.
std::vector<std::uint8_t> EncodePng(const Texture& texture, std::string& error);

}  // namespace engine
