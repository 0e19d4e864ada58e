/*
 * Chooses the bot's next shot. ChooseSlot sweeps the aim range, groups neighbouring directions
 * that land in the same cell, and has ScoreLanding rate each reached cell for the start bubble
 * and, if allowed, for the change bubble. Plan may then replace the chosen aim with one from
 * FindAimInto, while WouldSwap keeps just the swap decision. Both advance the same random state,
 * so the number and order of calls affect later choices.
 */
#include "src/bot/bot_planner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/round/board/bubble_system.h"
#include "src/round/board/single_bubble.h"
#include "src/replay/aim_search.h"
#include "src/round/scene/round_ui.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra {

namespace {

constexpr int kDirections = 90;
constexpr std::size_t kColumns = kColumnCount;

// The board's kinds with the shot placed, for a look ahead that never touches the board.
struct Grid {
    const BubbleSystem& board;
    // Null marks an empty cell. The pointers lead into the live bubbles and to the caller's landed
    // kind, so a Grid must not outlive either; copying one copies pointers, not bubbles.
    std::vector<std::array<const BubbleTypeArray*, kColumns>> kinds;

    explicit Grid(const BubbleSystem& b) : board(b), kinds(b.allSingleBubbles.size()) {
        for (std::size_t r = 0; r < kinds.size(); ++r)
            for (std::size_t c = 0; c < kColumns; ++c) {
                const SingleBubble* s = b.allSingleBubbles[r][c];
                kinds[r][c] = s ? &s->typeArray : nullptr;
            }
    }
    bool In(int r, int c) const { return r >= 0 && c >= 0 && r < static_cast<int>(kinds.size()) && c < kColumnCount; }
    // Null for a cell outside the grid as well as for an empty one, so callers can pass neighbour
    // coordinates without a range check, provided they test this before indexing their own tables.
    const BubbleTypeArray* At(int r, int c) const { return In(r, c) ? kinds[r][c] : nullptr; }
};

// Cells reachable from `start` through occupied cells for which `joins` holds.
template <class Joins>
std::vector<std::array<int, 2>> Flood(const Grid& g, std::array<int, 2> start, std::vector<std::vector<char>>& seen,
                                      Joins joins) {
    // This list is both the result and the queue of cells still to expand. The start goes in
    // untested, so a group counts the landed bubble itself. Marks already in `seen` are respected,
    // which lets several calls share one table.
    std::vector<std::array<int, 2>> out{start};
    seen[start[0]][start[1]] = 1;
    for (std::size_t i = 0; i < out.size(); ++i)
        for (auto [r, c] : g.board.Neighbours(out[i][0], out[i][1]))
            if (g.At(r, c) && !seen[r][c] && joins(*g.At(r, c))) {
                seen[r][c] = 1;
                out.push_back({r, c});
            }
    return out;
}

// A point the finger can hold along `dir`: over the board, reached through the screen as a touch
// is. The cell its aim lands in, or -1.
int Hold(ShottingLine& shooter, engine::Vec2 dir, engine::Vec2& aim, engine::Vec2& screenPoint) {
    // Tries lengths 300, 150, 75 and 37.5 until a point lies over the board and its trace reaches
    // a cell. The trace uses the point as it comes back from the screen, not `dir`, because a real
    // touch makes the same round trip. The out parameters belong to the returned cell when it is 0
    // or more; after -1 they may be untouched or hold a failed try.
    const engine::SceneObject& content = *shooter.shottingLineContent;
    int cell = -1;
    for (float length = 300.0f; length >= 20.0f && cell < 0; length *= 0.5f) {
        const engine::Vec2 local = shooter.startShotPosition + dir * length;
        const engine::Vec2 screen = WorldToScreen(content.transform().TransformPoint(local).xy(), shooter.theUiCamera);
        if (!shooter.IsPointOverBubbleBg(screen)) continue;
        const engine::Vec2 held = ScreenPointToLocalPoint(content, screen, shooter.theUiCamera);
        cell = TraceCell(shooter, held - shooter.startShotPosition);
        aim = held;
        screenPoint = screen;
    }
    return cell;
}

}  // namespace

double BotPlanner::Uniform() {
    // An xorshift step: a state of 0 would stay 0 forever, and the constructor's added 1 keeps
    // seed 0 away from that.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    // The top 53 bits times 2 to the power of -53 fill a double's precision exactly and stay below
    // 1.
    return static_cast<double>(state_ >> 11) * (1.0 / 9007199254740992.0);
}

double BotPlanner::ScoreLanding(const BubbleSystem& board, const BubbleTypeArray& kind, int row, int column) {
    Grid g(board);
    // This also guards the kind[0] reads below. The value lies far below any real score, yet above
    // the -1e18 that ChooseSlot starts from.
    if (!g.In(row, column) || kind.empty()) return -1e9;
    g.kinds[row][column] = &kind;
    const std::size_t rows = g.kinds.size();
    std::vector<std::vector<char>> burst(rows, std::vector<char>(kColumns, 0));

    std::size_t bursting = 0;
    // A bomb takes its own cell and the occupied cells next to it, whatever their kind, and does
    // not spread further.
    if (kind[0] == BubbleType::boom) {
        burst[row][column] = 1;
        bursting = 1;
        for (auto [r, c] : board.Neighbours(row, column))
            if (g.At(r, c)) burst[r][c] = 1, ++bursting;
    } else {
        auto group = Flood(g, {row, column}, burst,
                           [&](const BubbleTypeArray& k) { return BubbleSystem::DetectTypeIsSame(k, kind); });
        // The group includes the landed bubble, so two matching bubbles on the board are enough
        // for a burst. A rainbow bursts even with a smaller group.
        bursting = group.size();
        if (bursting < 3 && kind[0] != BubbleType::rainbow) {
            for (auto& line : burst) std::fill(line.begin(), line.end(), 0);
            bursting = 0;
        }
    }

    // What no longer hangs from row 0 once the burst is gone.
    std::size_t falling = 0;
    if (bursting > 0) {
        Grid rest = g;
        for (std::size_t r = 0; r < rows; ++r)
            for (std::size_t c = 0; c < kColumns; ++c)
                if (burst[r][c]) rest.kinds[r][c] = nullptr;
        std::vector<std::vector<char>> hanging(rows, std::vector<char>(kColumns, 0));
        // Everything connected to an occupied cell of row 0 stays up, whatever its kind; the
        // shared table keeps a cluster from being walked twice.
        for (int c = 0; c < kColumnCount; ++c)
            if (rest.At(0, c) && !hanging[0][c]) Flood(rest, {0, c}, hanging, [](const BubbleTypeArray&) { return true; });
        for (std::size_t r = 0; r < rows; ++r)
            for (std::size_t c = 0; c < kColumns; ++c)
                if (rest.kinds[r][c] && !hanging[r][c]) ++falling;
    }

    const int lastRow = board.maxRowCount - 1;
    // Falling bubbles weigh more than burst ones: 3 bursting and 2 falling give 30 + 26 = 56.
    if (bursting > 0) return 10.0 * static_cast<double>(bursting) + 13.0 * static_cast<double>(falling);
    // A shot that bursts nothing: build towards a group, stay high, mind the lives and the out line.
    double value = -4.0 - 0.5 * row;
    for (auto [r, c] : board.Neighbours(row, column))
        if (const BubbleTypeArray* k = g.At(r, c); k && BubbleSystem::DetectTypeIsSame(*k, kind)) value += 2.5;
    // On row 4 with one matching neighbour the value is -4 - 2 + 2.5 = -3.5, and -9.5 on the last
    // life. The row penalties below exclude each other; were maxRowCount 12, rows 9 and 10 would
    // lose 40 and row 11 would lose 1000.
    if (board.lifeNum <= 1) value -= 6.0;
    if (row >= lastRow) value -= 1000.0;
    else if (row >= lastRow - 2) value -= 40.0;
    return value;
}

std::optional<BotPlan> BotPlanner::ChooseSlot(ShottingLine& shooter, const BubbleSystem& board, bool maySwap) {
    if (!shooter.shottingLineContent || !shooter.startShotSingleBubble) return std::nullopt;

    // Runs of neighbouring directions that land in the same cell; the middle of each run is
    // the aim least likely to slip into the next cell.
    struct Run {
        int first = -1, last = -1;
    };
    std::map<int, Run> runs;
    std::vector<engine::Vec2> aims(kDirections), screens(kDirections);
    const double lo = MinAimAngle(), hi = MaxAimAngle();
    // One draw shifts the whole sweep by a fraction of a step, so the directions keep equal
    // spacing and stay within the range.
    const double jitter = Uniform();
    // Matches neither a cell nor the -1 of a miss, so the first direction that lands opens a run.
    int previousCell = -2;
    for (int i = 0; i < kDirections; ++i) {
        const double angle = lo + (hi - lo) * (i + jitter) / kDirections;
        const engine::Vec2 dir{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
        const int cell = Hold(shooter, dir, aims[static_cast<std::size_t>(i)], screens[static_cast<std::size_t>(i)]);
        if (cell >= 0) {
            Run& run = runs[cell];
            // A cell reached by directions 10 to 14 and again by 40 to 42 keeps 40 to 42. Joining
            // both would put the middle at 26, which may land elsewhere.
            if (run.first < 0 || previousCell != cell) run.first = i;  // keep the latest run
            run.last = i;
        }
        previousCell = cell;
    }
    if (runs.empty()) return std::nullopt;

    auto best = [&](const BubbleTypeArray& kind) {
        BotPlan plan;
        plan.value = -1e18;
        for (const auto& [cell, run] : runs) {
            // The draw adds less than 1.5, enough to vary near ties but not to hide one bursting
            // bubble. The map's ascending cell order fixes which cell gets which draw.
            const double v = ScoreLanding(board, kind, cell / kColumnCount, cell % kColumnCount) + 1.5 * Uniform();
            if (v > plan.value) {
                const int mid = (run.first + run.last) / 2;
                plan.value = v;
                plan.cell = cell;
                plan.aimPoint = aims[static_cast<std::size_t>(mid)];
                plan.screen = screens[static_cast<std::size_t>(mid)];
            }
        }
        return plan;
    };
    BotPlan start = best(shooter.startShotSingleBubble->typeArray);
    if (maySwap && shooter.changeShotSingleBubble && shooter.changeShotSingBubbleBtn) {
        BotPlan change = best(shooter.changeShotSingleBubble->typeArray);
        // The change bubble must be clearly better, and even then is taken about three times in
        // four: against 30, a 34 is never taken and a 36 may be. The last draw happens only when
        // the margin is met.
        if (change.value > start.value + 5.0 && Uniform() < 0.75) {
            change.swap = true;
            return change;
        }
    }
    return start;
}

std::optional<BotPlan> BotPlanner::Plan(ShottingLine& shooter, const BubbleSystem& board, bool maySwap) {
    std::optional<BotPlan> plan = ChooseSlot(shooter, board, maySwap);
    // A swap plan keeps its aim as it is, because the caller taps the button and plans again
    // before shooting.
    if (!plan || plan->swap || !quickestAim) return plan;
    const AimSearchResult quick = FindAimInto(shooter, plan->cell / kColumnCount, plan->cell % kColumnCount, 4096);
    engine::Vec2 aim, screen;
    // The found direction goes through Hold again, since the trip through the screen can shift it
    // into another cell. If it no longer reaches the planned cell, the middle of the run stays.
    if (quick.found && Hold(shooter, quick.aim.Normalized(), aim, screen) == plan->cell) {
        plan->aimPoint = aim;
        plan->screen = screen;
    }
    return plan;
}

bool BotPlanner::WouldSwap(ShottingLine& shooter, const BubbleSystem& board) {
    const std::optional<BotPlan> plan = ChooseSlot(shooter, board, true);
    return plan && plan->swap;
}

}  // namespace zintra
