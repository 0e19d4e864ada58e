#pragma once
// The size of the frame the player sees, in pixels. The video backend sets it every frame (a
// window can be resized or moved to a high-DPI monitor); tests set it directly. Screen positions
// elsewhere in the engine are pixels with the origin at the bottom left, y up.
namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Dots per inch of the display, 0 when unknown.
    static float dpi() { return dpi_; }
    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { dpi_ = dpi; }

private:
    static int width_;
    static int height_;
    static float dpi_;
};

}  // namespace engine
