#pragma once
// Turns an image the device picked (Base64 text of a PNG or JPEG file) into a sprite covering
// the whole image with its pivot at the centre. Outside data: every failure is a message.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"

namespace zintra {

// Standard Base64 (RFC 4648, "=" padding). Line breaks and spaces, which device encoders put
// in every 76 characters, are skipped; anything else outside the alphabet, a misplaced "=" or
// a length that is not a whole number of groups is an error.
std::optional<std::string> DecodeBase64Bytes(std::string_view text);

struct PickedImage {
    std::shared_ptr<engine::Sprite> sprite;  // empty on failure
    std::string error;
};

PickedImage DecodePickedImage(std::string_view base64);

}  // namespace zintra
