#pragma once
// A sprite (or a plain colour when there is none) stretched over the element's rectangle, tinted
// by its colour. fillAmount shows the part from the left edge: 0.5 draws the left half of the
// rectangle with the left half of the sprite, which is how a half-and-half bubble is drawn.
#include <memory>

#include "engine/assets/asset.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;

    float fillAmount() const { return fill_amount_; }
    // Clamped to 0..1; NaN counts as 0.
    void SetFillAmount(float amount);

    void PopulateMesh(UIMesh& mesh, const MeshContext& context) override;

private:
    float fill_amount_ = 1.0f;
};

// A whole texture, or the part of it that uvRect names (x, y, width, height in 0..1 of the
// texture, y from the top).
class RawImage : public Graphic {
public:
    std::shared_ptr<const Texture> texture;
    float uvX = 0.0f, uvY = 0.0f, uvWidth = 1.0f, uvHeight = 1.0f;

    void PopulateMesh(UIMesh& mesh, const MeshContext& context) override;
};

}  // namespace engine
