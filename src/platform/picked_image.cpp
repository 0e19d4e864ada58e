/*
 * Turns Base64 text into bytes, then a texture, then a sprite, and stops at the first failure with
 * a message and no sprite.
 */
#include "src/platform/picked_image.h"

#include "engine/assets/decode_picture.h"
#include "src/net/base64_helper.h"

namespace zintra {

std::optional<std::string> DecodeBase64Bytes(std::string_view text) {
    std::string joined;
    joined.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') joined += c;
    CipherResult bytes = Base64Helper::DecodeBytes(joined);
    if (!bytes) return std::nullopt;
    return std::move(bytes.value);
}

PickedImage DecodePickedImage(std::string_view base64) {
    auto bytes = DecodeBase64Bytes(base64);
    if (!bytes) return {nullptr, "the picked image is not valid Base64"};
    if (bytes->empty()) return {nullptr, "the picked image is empty"};

    std::string error;
    // The decoder gets a pointer and a size into `bytes`, which therefore has to stay alive and
    // unchanged during the call.
    std::shared_ptr<engine::Texture> texture = engine::DecodePicture(
        "picked_image", {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, error);
    if (!texture) return {nullptr, "the picked image cannot be read: " + error};

    auto sprite = std::make_shared<engine::Sprite>("picked_image");
    // The size is read before the texture is moved into the sprite, as the move leaves the local
    // pointer null.
    sprite->rect = {0, 0, texture->width, texture->height};
    sprite->pivot = {0.5f, 0.5f};
    sprite->texture = std::move(texture);
    return {std::move(sprite), {}};
}

}  // namespace zintra
