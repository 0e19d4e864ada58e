#pragma once
// Shared by the decoders of this folder: an SDL_image surface into a texture.
#include <memory>
#include <string>
#include <string_view>

#include <SDL.h>

#include "engine/assets/asset.h"

namespace engine {

// Takes `loaded` (freed here) into an 8-bit RGBA texture; null, with the reason, on failure.
std::shared_ptr<Texture> SurfaceToTexture(std::string_view name, SDL_Surface* loaded, std::string& error);

}  // namespace engine
