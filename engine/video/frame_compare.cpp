/*
 * Compares a frame with a reference pixel by pixel and builds a picture of the result: failing
 * pixels in red over a darkened copy of the reference.
 */
#include "engine/video/frame_compare.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

std::string FrameDiff::Describe() const {
    if (!sameSize) return "frame and reference differ in size";
    return std::to_string(differingPixels) + " pixels differ (largest channel difference " +
           std::to_string(maxChannelDelta) + ")";
}

FrameDiff CompareFrames(const FrameImage& actual, const FrameImage& reference, int tolerance) {
    FrameDiff d;
    // Widened before multiplying, so large sizes do not overflow int.
    const std::size_t bytes = static_cast<std::size_t>(reference.width) * reference.height * 4;
    // Checking the buffer lengths too keeps the loop below in bounds.
    d.sameSize = actual.width == reference.width && actual.height == reference.height &&
                 actual.rgba.size() == bytes && reference.rgba.size() == bytes;
    if (!d.sameSize) return d;
    d.diff.width = reference.width;
    d.diff.height = reference.height;
    d.diff.rgba.resize(bytes);
    for (std::size_t i = 0; i < bytes; i += 4) {
        int delta = 0;
        for (std::size_t k = 0; k < 4; ++k)
            delta = std::max(delta, std::abs(int(actual.rgba[i + k]) - int(reference.rgba[i + k])));
        // Recorded even within the tolerance, so it can be nonzero with no differing pixels.
        d.maxChannelDelta = std::max(d.maxChannelDelta, delta);
        std::uint8_t* out = d.diff.rgba.data() + i;
        // A difference equal to the tolerance still passes.
        if (delta > tolerance) {
            ++d.differingPixels;
            out[0] = 255, out[1] = 0, out[2] = 0;
        } else {
            for (std::size_t k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(reference.rgba[i + k] / 4);
        }
        out[3] = 255;
    }
    return d;
}

}  // namespace engine
