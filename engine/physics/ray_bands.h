#pragma once
// The circles of a scene that does not move, sorted into horizontal bands and, within a band, by
// the centre's x, so that a ray looks only at the circles near the cells it crosses instead of at
// all of them. A cast answers exactly what a scan of every circle in enabling order answers: the
// same float formula decides each hit (circle_hit.h), the smallest distance wins and a tie goes
// to the smaller `order`. The bands only ever leave out circles that the formula, whatever its
// rounding, cannot report nearer than the hit already known.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/math.h"

namespace engine::detail {

struct BandCircle {
    Vec2 centre;
    float radius = 0.0f;
    uint32_t order = 0;  // the circle's place in the scan
};

class RayBands {
public:
    // Replaces the circles. False (and nothing indexed) when a centre or radius is not a finite
    // number of sane size: rounding bounds need one, so such a scene stays with the scan.
    bool Build(std::span<const BandCircle> circles);
    bool ready() const { return ready_; }

    struct Found {
        int order = -1;  // none: no circle is met within the distance
        float distance = 0.0f;
    };
    // The ray from `origin` along the unit `d` (as the scan normalised it) up to `distance`.
    // False when the ray is outside what the bounds cover (a coordinate not finite or huge);
    // then the caller scans.
    bool Cast(Vec2 origin, Vec2 d, float distance, Found& found) const;

private:
    struct Band {
        double yLow = 0.0, yHigh = 0.0;  // of its centres
        uint32_t begin = 0, end = 0;     // its circles in circles_
    };
    std::vector<BandCircle> circles_;  // band by band, each by centre x, then order
    std::vector<Band> bands_;          // by y
    std::vector<uint32_t> starts_, fill_;  // the build's counts
    double radiusMax_ = 0.0;
    double centreMax_ = 0.0;  // largest |x| + |y| of a centre
    double xLow_ = 0.0, xHigh_ = 0.0;
    bool ready_ = false;
};

}  // namespace engine::detail
