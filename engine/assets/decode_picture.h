#pragma once
// Pictures from outside (avatars, banners): PNG, JPEG or WebP, told apart by their first bytes,
// never by a name or a content type a server chose. Same limits as DecodePng; every failure is
// returned with its reason. Safe on any thread.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"

namespace engine {

std::shared_ptr<Texture> DecodePicture(std::string_view name, std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine
