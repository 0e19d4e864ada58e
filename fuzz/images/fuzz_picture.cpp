// A downloaded picture: telling PNG, JPEG and WebP apart, reading their sizes from the headers
// and decoding what passes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/decode_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto texture = engine::DecodePicture("fuzz", {data, size}, error);
    if (texture && texture->rgba.size() != static_cast<std::size_t>(texture->width) * texture->height * 4) __builtin_trap();
    return 0;
}
