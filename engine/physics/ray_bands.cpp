#include "engine/physics/ray_bands.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/circle_hit.h"

namespace engine::detail {
namespace {

// Coordinates beyond this are left to the scan: their squares stay far from float's range here.
constexpr double kLargest = 1e15;

// How far, relative to the size of the numbers involved, the float formula can place a hit off
// the true circle. Its rounding moves the discriminant by about 15 ulps of the squared scale S,
// which moves the reported entry and the ray's closest approach by at most sqrt(15 eps) S, about
// 1e-3 S; twice that is needed, and three times more is kept as a margin.
constexpr double kSlack = 6e-3;

bool Sane(double v) { return std::isfinite(v) && std::fabs(v) < kLargest; }

}  // namespace

bool RayBands::Build(std::span<const BandCircle> circles) {
    ready_ = false;
    circles_.clear();
    bands_.clear();
    radiusMax_ = centreMax_ = 0.0;
    if (circles.empty()) return false;
    xLow_ = xHigh_ = circles.front().centre.x;
    for (const BandCircle& c : circles) {
        if (!Sane(c.centre.x) || !Sane(c.centre.y) || !Sane(c.radius)) return false;
        radiusMax_ = std::max(radiusMax_, std::fabs(static_cast<double>(c.radius)));
        centreMax_ = std::max(centreMax_, std::fabs(static_cast<double>(c.centre.x)) + std::fabs(static_cast<double>(c.centre.y)));
        xLow_ = std::min(xLow_, static_cast<double>(c.centre.x));
        xHigh_ = std::max(xHigh_, static_cast<double>(c.centre.x));
    }
    // Bands a diameter tall, counted from the lowest centre: a hexagonal grid's row falls in
    // one, and a ray meets a band's circles over a stretch not much longer than they are wide.
    // The circles go to their bands by counting (a search builds one index for a few dozen
    // rays, so the build must stay cheap), each band then in x order by insertion.
    double yLow = circles.front().centre.y, yHigh = yLow;
    for (const BandCircle& c : circles) yLow = std::min(yLow, static_cast<double>(c.centre.y)), yHigh = std::max(yHigh, static_cast<double>(c.centre.y));
    const double height = 2.0 * radiusMax_;
    const double span = height > 0.0 ? (yHigh - yLow) / height : 0.0;
    // Far-flung circles would leave most bands empty: one band per circle count at most.
    const std::size_t count = span < static_cast<double>(circles.size()) ? static_cast<std::size_t>(span) + 1 : 0;
    const auto bandOf = [&](const BandCircle& c) {
        return std::min(count - 1, static_cast<std::size_t>((static_cast<double>(c.centre.y) - yLow) / height));
    };
    circles_.resize(circles.size());
    if (count == 0) {
        circles_.assign(circles.begin(), circles.end());
        std::sort(circles_.begin(), circles_.end(), [](const BandCircle& a, const BandCircle& b) {
            return a.centre.y != b.centre.y ? a.centre.y < b.centre.y : a.order < b.order;
        });
        for (uint32_t i = 0; i < circles_.size();) {  // each run of equal heights is a band
            uint32_t end = i + 1;
            while (end < circles_.size() && circles_[end].centre.y == circles_[i].centre.y) ++end;
            bands_.push_back({circles_[i].centre.y, circles_[i].centre.y, i, end});
            i = end;
        }
    } else {
        starts_.assign(count + 1, 0);
        for (const BandCircle& c : circles) ++starts_[bandOf(c) + 1];
        for (std::size_t k = 0; k < count; ++k) starts_[k + 1] += starts_[k];
        fill_.assign(starts_.begin(), starts_.end() - 1);
        for (const BandCircle& c : circles) circles_[fill_[bandOf(c)]++] = c;
        for (std::size_t k = 0; k < count; ++k) {
            if (starts_[k] == starts_[k + 1]) continue;
            Band band{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), starts_[k],
                      starts_[k + 1]};
            for (uint32_t i = band.begin; i < band.end; ++i) {
                band.yLow = std::min(band.yLow, static_cast<double>(circles_[i].centre.y));
                band.yHigh = std::max(band.yHigh, static_cast<double>(circles_[i].centre.y));
            }
            bands_.push_back(band);
        }
    }
    const auto byX = [](const BandCircle& a, const BandCircle& b) {
        return a.centre.x != b.centre.x ? a.centre.x < b.centre.x : a.order < b.order;
    };
    for (const Band& band : bands_) {
        if (band.end - band.begin > 32) {
            std::sort(circles_.begin() + band.begin, circles_.begin() + band.end, byX);
            continue;
        }
        for (uint32_t i = band.begin + 1; i < band.end; ++i) {
            const BandCircle c = circles_[i];
            uint32_t j = i;
            for (; j > band.begin && byX(c, circles_[j - 1]); --j)
                circles_[j] = circles_[j - 1];
            circles_[j] = c;
        }
    }
    ready_ = true;
    return true;
}

bool RayBands::Cast(Vec2 origin, Vec2 d, float distance, Found& found) const {
    const double ox = origin.x, oy = origin.y, dx = d.x, dy = d.y;
    if (!ready_ || !Sane(ox) || !Sane(oy) || !Sane(dx) || !Sane(dy) || !Sane(distance)) return false;
    // Any circle the formula could report within the distance has a point of the ray, at most
    // `slack` past the best distance so far, within `reach` of its centre.
    const double slack = kSlack * (std::fabs(ox) + std::fabs(oy) + centreMax_ + radiusMax_) + 1e-30;
    const double reach = radiusMax_ + slack;
    const double xLow = xLow_ - reach, xHigh = xHigh_ + reach;

    found = {};
    float bestT = distance;
    const auto consider = [&](const BandCircle& c) {
        float t;
        if (!CircleHitDistance(origin, d, c.centre, c.radius, t)) return;
        // The scan keeps the first of equal distances, and accepts one equal to the length.
        const bool better = found.order < 0 ? t <= bestT
                                            : t < bestT || (t == bestT && c.order < static_cast<uint32_t>(found.order));
        if (!better) return;
        bestT = t;
        found.order = static_cast<int>(c.order);
        found.distance = t;
    };

    const int n = static_cast<int>(bands_.size());
    const bool up = dy >= 0.0;
    for (int k = 0; k < n; ++k) {
        const Band& band = bands_[up ? k : n - 1 - k];
        const double yLow = band.yLow - reach, yHigh = band.yHigh + reach;
        const double tEnd = static_cast<double>(bestT) + slack;
        double t0, t1;
        if (dy == 0.0) {
            if (oy < yLow || oy > yHigh) continue;
            t0 = 0.0, t1 = tEnd;
        } else {
            t0 = ((up ? yLow : yHigh) - oy) / dy;
            t1 = ((up ? yHigh : yLow) - oy) / dy;
            // The bands further on are entered later still.
            if (t0 > tEnd) break;
        }
        t0 = std::max(t0, 0.0);
        t1 = std::min(t1, tEnd);
        if (t0 > t1) continue;
        const double xa = ox + dx * t0, xb = ox + dx * t1;
        // Past the outermost circles sideways: the bands further on lie further out still.
        if ((dx > 0.0 && xa > xHigh) || (dx < 0.0 && xa < xLow)) break;
        const double lo = std::min(xa, xb) - reach, hi = std::max(xa, xb) + reach;
        const auto first = circles_.begin() + band.begin, last = circles_.begin() + band.end;
        auto it = std::lower_bound(first, last, lo, [](const BandCircle& c, double x) { return c.centre.x < x; });
        for (; it != last && it->centre.x <= hi; ++it) consider(*it);
    }
    return true;
}

}  // namespace engine::detail
