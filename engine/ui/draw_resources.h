#pragma once
// What the UI tree asks of whoever draws it: GPU copies of asset textures and rendered text, named
// by opaque handles. The tree never sees the drawing library's types; the video backend implements
// this table (engine/video's RenderDevice), so the UI and everything built on it link no SDL.
#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class Texture;

// A texture as the drawing backend knows it. Only the backend that handed it out can resolve it;
// it stays valid for the frame it was returned in.
using TextureHandle = std::uintptr_t;
inline constexpr TextureHandle kNoTexture = 0;

enum class TextHAlign { Left, Center, Right };

class DrawResources {
public:
    struct TextImage {
        TextureHandle texture = kNoTexture;  // white glyphs; colour comes from the vertices
        int width = 0;                       // pixels
        int height = 0;
    };

    // The drawable copy of an asset texture, made on first use. kNoTexture when it cannot be had.
    virtual TextureHandle TextureFor(const std::shared_ptr<const Texture>& texture) = 0;
    // The rendered text. wrapWidth 0: one line per '\n'. Empty when the text is empty or no font
    // could be had.
    virtual TextImage RenderText(std::string_view fontName, int pixelSize, std::string_view text, int wrapWidth,
                                 TextHAlign align) = 0;

protected:
    ~DrawResources() = default;
};

}  // namespace engine
