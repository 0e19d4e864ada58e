#pragma once
// A two-colour gradient over a UI graphic: every vertex colour is multiplied by a blend of Color1
// and Color2 along the direction Angle (degrees). With the default -90 the blend runs from Color1
// at the left edge to Color2 at the right; with 0 from Color2 at the bottom to Color1 at the top.
#include "engine/ui/graphic.h"

namespace zintra {

class ImageGradient : public engine::Component, public engine::IMeshModifier {
public:
    engine::Color Color1 = engine::Color::White();
    engine::Color Color2 = engine::Color::White();
    float Angle = -90.0f;

    void ModifyMesh(std::vector<engine::UIVertex>& vertices, const engine::Graphic& graphic) override;
    // The blend weight of Color1 at a point u of the rectangle, each axis from -0.5 to 0.5.
    static float Weight(float angleDegrees, engine::Vec2 u);
};

}  // namespace zintra
