#pragma once
// Compares a rendered frame with a reference image, for screenshot tests: a pixel differs when
// any channel is off by more than the tolerance. The diff image shows the reference dimmed to a
// quarter, with every differing pixel in full red, so a failing test can save it for a person.
#include <string>

#include "engine/video/frame_image.h"

namespace engine {

struct FrameDiff {
    bool sameSize = false;
    int differingPixels = 0;
    int maxChannelDelta = 0;
    FrameImage diff;  // empty when the sizes differ

    bool matches() const { return sameSize && differingPixels == 0; }
    std::string Describe() const;
};

FrameDiff CompareFrames(const FrameImage& actual, const FrameImage& reference, int tolerance);

}  // namespace engine
