#include "engine/base/screen.h"

namespace engine {

int Screen::width_ = 1080;
int Screen::height_ = 1920;
float Screen::dpi_ = 0.0f;

void Screen::SetSize(int width, int height) {
    // A minimised window reports zero; keep a usable size so no scale divides by zero.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
}

}  // namespace engine
