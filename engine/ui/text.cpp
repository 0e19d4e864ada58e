#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

void Text::PopulateMesh(UIMesh& mesh, const MeshContext& context) {
    mesh.Clear();
    if (text.empty() || fontSize <= 0 || !context.device || !(context.pixelsPerUnit > 0.0f)) return;
    const float ppu = context.pixelsPerUnit;
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(fontSize) * ppu));
    if (pixelSize <= 0) return;
    const Vec2 min = transform().rectMin();
    const Vec2 size = transform().rectSize();
    const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
    const TextHAlign h = column == 0 ? TextHAlign::Left : column == 1 ? TextHAlign::Center : TextHAlign::Right;
    int wrap = 0;
    if (horizontalOverflow == HorizontalWrapMode::Wrap) {
        wrap = static_cast<int>(std::floor(size.x * ppu));
        if (wrap <= 0) return;  // no room for a single glyph
    }
    const DrawResources::TextImage image = context.device->RenderText(font, pixelSize, text, wrap, h);
    if (!image.texture) return;
    const float w = static_cast<float>(image.width) / ppu;
    const float hgt = static_cast<float>(image.height) / ppu;
    const float x = column == 0 ? min.x : column == 1 ? min.x + (size.x - w) * 0.5f : min.x + size.x - w;
    const float top = row == 0 ? min.y + size.y : row == 1 ? min.y + (size.y + hgt) * 0.5f : min.y + hgt;
    mesh.texture = image.texture;
    if (outlineWidth > 0.0f) {
        // The glyphs stamped around their place in the outline colour, under the fill: eight
        // directions at the outline's width read as a ring at the sizes labels are drawn.
        const Color ring = Color{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * color.a} * tintColor;
        const float d = outlineWidth, k = outlineWidth * 0.7071f;
        const Vec2 steps[] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
        for (const Vec2 o : steps) mesh.AddRect({x + o.x, top - hgt + o.y}, {x + w + o.x, top + o.y}, ring);
    }
    mesh.AddRect({x, top - hgt}, {x + w, top}, color * tintColor);
}

}  // namespace engine
