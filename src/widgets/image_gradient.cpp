/*
 * Tints a graphic's vertices by their position in its rectangle, multiplying the colour they
 * already have, so existing tint and alpha carry through.
 */
#include "src/widgets/image_gradient.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace zintra {

float ImageGradient::Weight(float angleDegrees, engine::Vec2 u) {
    const float a = angleDegrees * std::numbers::pi_v<float> / 180.0f;
    const float dx = std::cos(a), dy = std::sin(a);
    // At -90 degrees this is 0.5 - u.x: 1 at the left edge, 0 at the right. At 45 degrees the
    // corner (0.5, 0.5) gives about 1.21, which the clamp holds at 1.
    return std::clamp(dy * u.x + dx * u.y + 0.5f, 0.0f, 1.0f);
}

void ImageGradient::ModifyMesh(std::vector<engine::UIVertex>& vertices, const engine::Graphic& graphic) {
    const engine::Transform& t = graphic.transform();
    const engine::Vec2 min = t.rectMin(), size = t.rectSize();
    for (engine::UIVertex& v : vertices) {
        // A rectangle without a width (or height) has no gradient across it: its middle.
        const engine::Vec2 u{size.x > 0.0f ? (v.position.x - min.x) / size.x - 0.5f : 0.0f,
                             size.y > 0.0f ? (v.position.y - min.y) / size.y - 0.5f : 0.0f};
        const float w = Weight(Angle, u);
        const auto blend = [w](float c1, float c2) { return c2 + (c1 - c2) * w; };
        v.color.r *= blend(Color1.r, Color2.r);
        v.color.g *= blend(Color1.g, Color2.g);
        v.color.b *= blend(Color1.b, Color2.b);
        v.color.a *= blend(Color1.a, Color2.a);
    }
}

}  // namespace zintra
