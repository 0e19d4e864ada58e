/*
 * Fills a mesh with a single quad for a sprite, a whole texture or a plain colour. Both versions
 * clear the mesh first, so each early return leaves it empty.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace engine {

// NaN fails the comparison and so takes the 0 branch.
void Image::SetFillAmount(float amount) { fill_amount_ = amount > 0.0f ? std::min(amount, 1.0f) : 0.0f; }

void Image::PopulateMesh(UIMesh& mesh, const MeshContext& context) {
    mesh.Clear();
    if (fill_amount_ <= 0.0f) return;
    const Vec2 min = transform().rectMin();
    const Vec2 size = transform().rectSize();
    const Vec2 max{min.x + size.x * fill_amount_, min.y + size.y};
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (sprite) {
        const auto& tex = sprite->texture;
        if (!tex || tex->width <= 0 || tex->height <= 0) return;
        // Without a device the texture stays unset but the quad is still added, so measuring gets
        // the real geometry.
        mesh.texture = context.device ? context.device->TextureFor(tex) : kNoTexture;
        if (!mesh.texture && context.device) return;  // a sprite that cannot be shown is not a white box
        const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
        u0 = sprite->rect.x / tw;
        v0 = sprite->rect.y / th;
        // Cut by the same fraction as max.x, so the sprite is cropped rather than squeezed. A
        // sprite 64 wide at x 32 of a 256 wide texture, filled to 0.5, spans u 0.125 to 0.25.
        u1 = (sprite->rect.x + sprite->rect.w * fill_amount_) / tw;
        v1 = (sprite->rect.y + sprite->rect.h) / th;
    }
    mesh.AddRect(min, max, color * tintColor, u0, v0, u1, v1);
}

void RawImage::PopulateMesh(UIMesh& mesh, const MeshContext& context) {
    mesh.Clear();
    if (texture) {
        mesh.texture = context.device ? context.device->TextureFor(texture) : kNoTexture;
        if (!mesh.texture && context.device) return;
    }
    const Vec2 min = transform().rectMin();
    const Vec2 size = transform().rectSize();
    mesh.AddRect(min, min + size, color * tintColor, uvX, uvY, uvX + uvWidth, uvY + uvHeight);
}

}  // namespace engine
