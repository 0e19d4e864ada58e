#include "src/replay/aim_search.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/physics/physics_2d.h"
#include "src/round/board/bubble_system.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra {

namespace {
constexpr double kAimLength = 1000.0;
// Refinement stops at windows narrower than this (radians); float directions are not finer.
constexpr double kFinestWindow = 1e-7;
// A window's edges are measured to this (radians), far finer than any pointer, or to a tenth of
// the window's extent known so far when that is coarser: the width is reported and compared
// with a pointer's resolution, and near that resolution a tenth is a few microradians. A
// measured edge is the last direction seen to land in the cell, so a width is never overstated.
constexpr double kEdgePrecision = 1e-6;
constexpr double kEdgeRelativePrecision = 0.1;
constexpr int kSweepDirections = 180;
// The narrowest window the look for a quicker aim than the one found bisects down to (radians):
// a few pixels of pointer at the board's far side, narrower than a person aims on purpose.
constexpr double kQuickestWindow = 2e-4;
constexpr int kDenseSweepDirections = 720;
// The first step out from a window's known edge (radians): about a third of a typical cell's
// window on a full board (0.02 to 0.09 rad), so that most edges are passed in two or three steps.
constexpr double kFirstProbe = 0.01;
}  // namespace

engine::Vec2 AimVector(double angle) {
    return {static_cast<float>(std::cos(angle) * kAimLength), static_cast<float>(std::sin(angle) * kAimLength)};
}

float GridPitch(const BubbleSystem& board) {
    return engine::Vec2::Distance(board.GetAnchoredPosition({0, 0}), board.GetAnchoredPosition({0, 1}));
}

double MinAimAngle() { return std::atan(0.004) + 1e-6; }
double MaxAimAngle() { return std::numbers::pi - MinAimAngle(); }

int TraceCell(ShottingLine& shooter, engine::Vec2 v) {
    if (!ShottingLine::IsValidAimVector(v) || !shooter.TraceAim(v)) return -1;
    return shooter.finalShotLocation[0] * BubbleSystem::kColumnCount + shooter.finalShotLocation[1];
}

double TracedLineLength(const ShottingLine& shooter) {
    const auto& path = shooter.shottingLinePositionList;
    double length = 0.0;
    for (std::size_t i = 1; i < path.size(); ++i) length += engine::Vec2::Distance(path[i - 1], path[i]);
    return length;
}

double TracedPathLength(const ShottingLine& shooter) {
    const auto& path = shooter.shottingLinePositionList;
    double length = TracedLineLength(shooter);
    if (const BubbleSystem* board = BubbleSystem::instance; board && !path.empty())
        length += engine::Vec2::Distance(path.back(), board->GetAnchoredPosition(shooter.finalShotLocation));
    return length;
}

namespace {

// Directions and the cells they landed in, in angle order: a few dozen a search, looked up and
// added to on every trace, which a sorted array does without a node to allocate for each.
class AngleCells {
public:
    using Entries = std::vector<std::pair<double, int>>;
    using iterator = Entries::iterator;
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    iterator find(double angle) {
        const iterator it = LowerBound(angle);
        return it != entries_.end() && it->first == angle ? it : entries_.end();
    }
    // The cell of `angle`, added (as 0) when it is not there yet, as std::map's operator[].
    int& operator[](double angle) {
        iterator it = LowerBound(angle);
        if (it == entries_.end() || it->first != angle) it = entries_.insert(it, {angle, 0});
        return it->second;
    }

private:
    iterator LowerBound(double angle) {
        return std::lower_bound(entries_.begin(), entries_.end(), angle,
                                [](const std::pair<double, int>& e, double a) { return e.first < a; });
    }
    Entries entries_;
};

// One search: every direction traced so far and the cell it landed in, kept in angle order so
// that the edges of a window can be bisected between known neighbours.
class Search {
public:
    Search(ShottingLine& shooter, int target, int maxTraces)
        : shooter_(shooter), target_(target), maxTraces_(maxTraces), lo_(MinAimAngle()), hi_(MaxAimAngle()) {}

    AimSearchResult result;

    bool Spent() const { return result.traces >= maxTraces_; }
    double BestLength() const { return bestLength_; }
    bool Found() const { return result.found; }

    int Try(double angle) {
        angle = std::clamp(angle, lo_, hi_);
        if (auto it = samples_.find(angle); it != samples_.end()) return it->second;
        const engine::Vec2 v = AimVector(angle);
        ++result.traces;
        const int cell = TraceCell(shooter_, v);
        samples_[angle] = cell;
        if (cell == target_) {
            const double length = TracedPathLength(shooter_);
            if (!result.found || length < bestLength_) {
                bestLength_ = length;
                result.aim = v;
            }
            result.found = true;
        }
        return cell;
    }

    // Measures the window around every direction that landed in the target and is not yet
    // inside a measured one.
    void MeasureWindows() {
        std::vector<double> seeds;
        for (const auto& [angle, cell] : samples_)
            if (cell == target_ && !InMeasured(angle)) seeds.push_back(angle);
        for (double seed : seeds) {
            if (Spent()) return;
            if (InMeasured(seed)) continue;
            const double left = Edge(seed, -1), right = Edge(seed, +1);
            windows_.push_back({left, right});
            result.widestWindow = std::max(result.widestWindow, right - left);
        }
    }

    // Bisects every pair of neighbouring directions that land in different cells outside the
    // measured windows, down to `finest` radians, until `enough` says stop. Windows met on the
    // way are measured.
    template <class Enough>
    void Refine(double finest, Enough enough) {
        Bisect(finest, true, [&](double a, double b) { return !InMeasured(a) && !InMeasured(b); }, enough);
    }

    // The same between `from` and `to`, to the end: windows met on the way are traced, not measured.
    void RefineWithin(double from, double to, double finest) {
        Bisect(finest, false, [&](double a, double b) { return a >= from && b <= to; }, [] { return false; });
    }

private:
    template <class Takes, class Enough>
    void Bisect(double finest, bool measure, Takes takes, Enough enough) {
        std::deque<std::pair<double, double>> work;
        for (auto it = samples_.begin(); it != samples_.end() && std::next(it) != samples_.end(); ++it) {
            auto next = std::next(it);
            if (it->second != next->second && takes(it->first, next->first)) work.push_back({it->first, next->first});
        }
        while (!work.empty() && !Spent() && !enough()) {
            auto [a, b] = work.front();
            work.pop_front();
            if (b - a < finest) continue;
            const double m = 0.5 * (a + b);
            const int ca = samples_[a], cb = samples_[b], cm = Try(m);
            if (measure && cm == target_ && !InMeasured(m)) MeasureWindows();
            if (cm != ca) work.push_back({a, m});
            if (cm != cb) work.push_back({m, b});
        }
    }

    bool InMeasured(double angle) const {
        for (auto [a, b] : windows_)
            if (angle >= a && angle <= b) return true;
        return false;
    }

    // The last direction on the `side` of `seed` (−1 below, +1 above) that still lands in the
    // target, to within kEdgePrecision.
    double Edge(double seed, int side) {
        double inside = seed, outside = side < 0 ? lo_ : hi_;
        // The nearest known direction on that side that lands elsewhere bounds the window.
        bool bounded = false;
        if (side < 0) {
            for (auto it = samples_.find(seed); it != samples_.begin();) {
                --it;
                if (it->second != target_) {
                    outside = it->first, bounded = true;
                    break;
                }
                inside = it->first;
            }
        } else {
            for (auto it = std::next(samples_.find(seed)); it != samples_.end(); ++it) {
                if (it->second != target_) {
                    outside = it->first, bounded = true;
                    break;
                }
                inside = it->first;
            }
        }
        if (!bounded) {
            if (Try(outside) == target_) return outside;  // the window runs to the aim limit
        }
        // Step out from the known edge, doubling, so that the bisection starts from an interval
        // about the window's own size rather than from the aim limit.
        for (double step = kFirstProbe; std::fabs(outside - inside) > 2.0 * step && !Spent(); step *= 2.0) {
            const double probe = inside + side * step;
            if (Try(probe) != target_) {
                outside = probe;
                break;
            }
            inside = probe;
        }
        while (std::fabs(outside - inside) > std::max(kEdgePrecision, kEdgeRelativePrecision * std::fabs(inside - seed)) &&
               !Spent()) {
            const double m = 0.5 * (inside + outside);
            (Try(m) == target_ ? inside : outside) = m;
        }
        return inside;
    }

    ShottingLine& shooter_;
    int target_;
    int maxTraces_;
    double lo_, hi_;
    AngleCells samples_;
    std::vector<std::pair<double, double>> windows_;
    double bestLength_ = std::numeric_limits<double>::infinity();
};

// Where the shooter would aim to reach cell K straight or off the walls: K and its mirror
// images in the side walls (one to six reflections, starting on either side), in that order.
std::vector<double> WallImages(const ShottingLine& shooter, engine::Vec2 K) {
    const double L = shooter.borderNum_left, R = shooter.borderNum_right;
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
    return images;
}

// The search stops at the first window a pointer holds, which may be one off the walls while a
// shorter path reaches the cell too. A path off the walls into K, on to K's centre, is no shorter
// than the straight line to K's image (unfolded, it joins the same two points), and it meets a
// neighbour of K within two pitches of K's centre. So every image whose line is shorter than the
// quickest path found by more than a pitch (a couple of frames of flight, inside the time
// bound's tolerance) is swept around, at the dense sweep's spacing, over the angles that pass
// within two pitches of the image, and bisected where neighbouring directions change cells.
void LookForQuickerAims(Search& search, const ShottingLine& shooter, engine::Vec2 K, double pitch) {
    const engine::Vec2 start = shooter.startShotPosition;
    const double dy = static_cast<double>(K.y) - start.y;
    if (dy <= 0.0) return;
    std::vector<std::pair<double, double>> images;  // line length, angle
    for (double x : WallImages(shooter, K)) images.push_back({std::hypot(x - start.x, dy), std::atan2(dy, x - start.x)});
    std::sort(images.begin(), images.end());
    const double step = (MaxAimAngle() - MinAimAngle()) / kDenseSweepDirections;
    for (const auto& [line, angle] : images) {
        if (line + pitch >= search.BestLength()) break;
        const double spread = std::atan2(2.0 * pitch, line);
        for (double a = angle - spread; a <= angle + spread && !search.Spent(); a += step) search.Try(a);
        // A window narrower than the spacing sits where the directions beside it change cells.
        search.RefineWithin(angle - spread - step, angle + spread + step, kQuickestWindow);
    }
}

// Fills in search.result: the aims and windows found into cell (row, column), whose centre is K.
void FindAimWith(Search& search, ShottingLine& shooter, engine::Vec2 K, int row, int column, double wantWindow) {
    // Straight at the cell, and at its images in the walls (one to six reflections, starting on
    // either side), each with a few small offsets around it.
    const engine::Vec2 start = shooter.startShotPosition;
    const double dy = static_cast<double>(K.y) - start.y;
    if (dy > 0.0) {
        for (double x : WallImages(shooter, K)) {
            const double a = std::atan2(dy, x - start.x);
            for (double offset : {0.0, 0.004, -0.004, 0.012, -0.012}) {
                if (search.Spent()) return;
                if (search.Try(a + offset) != row * BubbleSystem::kColumnCount + column) continue;
                // A window a pointer can hold settles the question; the sweep would only find
                // more of them.
                search.MeasureWindows();
                if (search.result.widestWindow >= wantWindow) return;
            }
        }
    }

    // A sweep, then bisection of every interval whose two ends land in different cells until
    // an aim is found.
    const double lo = MinAimAngle(), hi = MaxAimAngle();
    for (int i = 0; i <= kSweepDirections && !search.Spent(); ++i) search.Try(lo + (hi - lo) * i / kSweepDirections);
    // The bisection only looks between directions that land in different cells, so a window
    // lying wholly between two sweep directions that land in one other cell is never seen by
    // it: before bisecting, a sweep four times as dense finds every window wider than its
    // spacing (0.004 rad, narrower than most cells' windows).
    for (int i = 0; i < kDenseSweepDirections && !search.Found() && !search.Spent(); ++i)
        search.Try(lo + (hi - lo) * (i + 0.5) / kDenseSweepDirections);
    if (!search.Found()) search.Refine(kFinestWindow, [&] { return search.Found(); });
    search.MeasureWindows();
    // Only narrow windows so far: look between the sweep's directions for a wider one.
    if (search.Found() && search.result.widestWindow < wantWindow)
        search.Refine(0.5 * wantWindow, [&] { return search.result.widestWindow >= wantWindow; });
}

}  // namespace

AimSearchResult FindAimInto(ShottingLine& shooter, int row, int column, int maxTraces, double wantWindow) {
    const BubbleSystem* board = BubbleSystem::instance;
    if (!board || maxTraces <= 0) return {};
    Search search(shooter, row * BubbleSystem::kColumnCount + column, maxTraces);
    // Nothing moves between the traces of one search: the bubbles' centres are worked out once
    // for all of them rather than once a trace.
    std::optional<engine::Physics2D::StillScene> still;
    if (shooter.TraceKeepsCollidersStill()) still.emplace(shooter.world(), true);
    // Nor does the aim space: its placement is read once for all of them too.
    const ShottingLine::StillAim aim(shooter);
    const engine::Vec2 K = board->GetAnchoredPosition({row, column});
    FindAimWith(search, shooter, K, row, column, wantWindow);
    if (!search.Found()) return search.result;
    // The look for a quicker aim only traces: the widest window stays the one measured above.
    LookForQuickerAims(search, shooter, K, GridPitch(*board));
    return search.result;
}

}  // namespace zintra
