#pragma once
// A text label drawn with the video backend's fonts (DejaVu Sans unless a font is named). fontSize is in canvas
// units; the glyphs are rendered at the pixel size the label has on screen, so text stays sharp at
// any window size. With Wrap the lines break at the rectangle's width; with Overflow only at
// '\n'. Text that does not fit vertically is drawn anyway, aligned as asked.
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    std::string font = "DejaVuSans";
    int fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // An outline around the glyphs, outlineWidth canvas units wide (0: none), so that a label
    // stays legible over whatever lies under it. It fades with the text's own opacity.
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;

    void PopulateMesh(UIMesh& mesh, const MeshContext& context) override;
};

}  // namespace engine
