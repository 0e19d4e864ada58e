#include "src/replay/aim_search.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

#include "src/board/bubble_system.h"
#include "src/shooter/shotting_line.h"

namespace zintra {

namespace {
constexpr double kAimLength = 1000.0;
// Refinement stops at windows narrower than this (radians); float directions are not finer.
constexpr double kFinestWindow = 1e-7;
constexpr int kSweepDirections = 180;
}  // namespace

engine::Vec2 AimVector(double angle) {
    return {static_cast<float>(std::cos(angle) * kAimLength), static_cast<float>(std::sin(angle) * kAimLength)};
}

double MinAimAngle() { return std::atan(0.004) + 1e-6; }
double MaxAimAngle() { return std::numbers::pi - MinAimAngle(); }

int TraceCell(ShottingLine& shooter, engine::Vec2 v) {
    if (!ShottingLine::IsValidAimVector(v) || !shooter.TraceAim(v)) return -1;
    return shooter.finalShotLocation[0] * BubbleSystem::kColumnCount + shooter.finalShotLocation[1];
}

AimSearchResult FindAimInto(ShottingLine& shooter, int row, int column, int maxTraces) {
    AimSearchResult result;
    const BubbleSystem* board = BubbleSystem::instance;
    if (!board || maxTraces <= 0) return result;
    const int target = row * BubbleSystem::kColumnCount + column;
    const double lo = MinAimAngle(), hi = MaxAimAngle();

    auto tryAngle = [&](double angle) -> int {
        angle = std::clamp(angle, lo, hi);
        const engine::Vec2 v = AimVector(angle);
        ++result.traces;
        const int cell = TraceCell(shooter, v);
        if (cell == target) {
            result.found = true;
            result.aim = v;
        }
        return cell;
    };
    auto spent = [&] { return result.found || result.traces >= maxTraces; };

    // Straight at the cell, and at its images in the walls (one to six reflections, starting on
    // either side), each with a few small offsets around it.
    const engine::Vec2 start = shooter.startShotPosition;
    const engine::Vec2 K = board->GetAnchoredPosition({row, column});
    const double L = shooter.borderNum_left, R = shooter.borderNum_right;
    const double dy = static_cast<double>(K.y) - start.y;
    if (dy > 0.0) {
        std::vector<double> images{static_cast<double>(K.x)};
        for (int side = 0; side < 2; ++side) {
            double x = K.x;
            bool right = side == 0;
            for (int bounce = 0; bounce < 6; ++bounce) {
                x = right ? 2.0 * R - x : 2.0 * L - x;
                right = !right;
                images.push_back(x);
            }
        }
        for (double x : images) {
            const double a = std::atan2(dy, x - start.x);
            for (double offset : {0.0, 0.004, -0.004, 0.012, -0.012}) {
                if (spent()) return result;
                tryAngle(a + offset);
            }
        }
    }

    // A sweep, then bisection of every interval whose two ends land in different cells.
    struct Interval {
        double a, b;
        int ca, cb;
    };
    std::vector<int> cells(kSweepDirections + 1);
    std::vector<double> angles(kSweepDirections + 1);
    for (int i = 0; i <= kSweepDirections; ++i) {
        if (spent()) return result;
        angles[static_cast<std::size_t>(i)] = lo + (hi - lo) * i / kSweepDirections;
        cells[static_cast<std::size_t>(i)] = tryAngle(angles[static_cast<std::size_t>(i)]);
    }
    std::deque<Interval> work;
    for (std::size_t i = 0; i + 1 < cells.size(); ++i)
        if (cells[i] != cells[i + 1]) work.push_back({angles[i], angles[i + 1], cells[i], cells[i + 1]});
    while (!work.empty() && !spent()) {
        Interval in = work.front();
        work.pop_front();
        if (in.b - in.a < kFinestWindow) continue;
        const double m = 0.5 * (in.a + in.b);
        const int cm = tryAngle(m);
        if (cm != in.ca) work.push_back({in.a, m, in.ca, cm});
        if (cm != in.cb) work.push_back({m, in.b, cm, in.cb});
    }
    return result;
}

}  // namespace zintra
