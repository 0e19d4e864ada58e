/*
 * Turns the verifier's result into one verdict per recorded shot, finds the shot where playback
 * halts, and looks for cells a player could have hit instead. The verdict list is built in layers,
 * later ones overriding or yielding to earlier ones, and FirstStop then scans it. The cell search
 * is separate: it works on the live BubbleSystem instance and the shooter's own tracing, so its
 * answer depends on the board at the moment of the call.
 */
#include "src/viewer/shot_checks.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "src/round/board/bubble_system.h"
#include "src/replay/aim_search.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra {

const char* ShotCheckName(ShotCheck check) {
    switch (check) {
        case ShotCheck::Accepted: return "accepted";
        case ShotCheck::Unreachable: return "unreachable";
        case ShotCheck::NarrowAim: return "narrow aim";
        case ShotCheck::Rejected: return "rejected";
        case ShotCheck::Unchecked: return "not checked";
    }
    return "not checked";
}

std::vector<ShotVerdict> ShotVerdicts(const VerifyResult& result, std::size_t actionCount) {
    // Entries start as Accepted, so a shot that no list below mentions stays accepted.
    std::vector<ShotVerdict> out(actionCount);
    for (const FlaggedAction& f : result.unreachable)
        if (f.action < actionCount) out[f.action] = {ShotCheck::Unreachable, f.reason};
    for (const FlaggedAction& f : result.narrowAims) {
        // An unreachable shot keeps that verdict and its reason even when its aim was also narrow.
        if (f.action >= actionCount || out[f.action].check != ShotCheck::Accepted) continue;
        char why[160];
        // A window of -1 in the text means the result holds no measured window for this action.
        const double window = f.action < result.aimWindows.size() ? result.aimWindows[f.action] : -1.0;
        std::snprintf(why, sizeof why, "action %zu: %d points only through an aim window of %.3g rad", f.action,
                      f.points, window);
        out[f.action] = {ShotCheck::NarrowAim, why};
    }
    // The verifier stops at an impossible claim: what follows was never checked.
    if (result.verdict == Verdict::Invalid && result.action && *result.action < actionCount) {
        // Written last so that it replaces any flag set above. With 8 actions and action 5
        // rejected, 5 becomes Rejected and 6 and 7 Unchecked, with their reasons cleared.
        out[*result.action] = {ShotCheck::Rejected, result.reason};
        for (std::size_t i = *result.action + 1; i < actionCount; ++i) out[i] = {ShotCheck::Unchecked, {}};
    }
    return out;
}

std::size_t FirstStop(const std::vector<ShotVerdict>& verdicts) {
    for (std::size_t i = 0; i < verdicts.size(); ++i)
        if (verdicts[i].check != ShotCheck::Accepted && verdicts[i].check != ShotCheck::Unchecked) return i;
    return verdicts.size();
}

std::vector<int> NearestReachableCells(ShottingLine& shooter, int cell, std::size_t count, int directions) {
    const BubbleSystem* board = BubbleSystem::instance;
    // The sweep divides by directions - 1, so it needs at least two aims.
    if (!board || directions < 2) return {};
    std::set<int> reached;
    const double lo = MinAimAngle(), hi = MaxAimAngle();
    for (int i = 0; i < directions; ++i) {
        // Both limits are traced: i = 0 gives lo and the last i gives hi.
        const double angle = lo + (hi - lo) * static_cast<double>(i) / static_cast<double>(directions - 1);
        // Many neighbouring aims land in the same cell; the set keeps one of each, in ascending
        // order.
        if (int c = TraceCell(shooter, AimVector(angle)); c >= 0 && c != cell) reached.insert(c);
    }
    const auto centre = [board](int c) {
        return board->GetAnchoredPosition({c / BubbleSystem::kColumnCount, c % BubbleSystem::kColumnCount});
    };
    const engine::Vec2 target = centre(cell);
    std::vector<int> cells(reached.begin(), reached.end());
    const auto distance = [&](int c) {
        const engine::Vec2 d = centre(c) - target;
        return d.x * d.x + d.y * d.y;
    };
    // Squared distance sorts the same as distance, and the stable sort leaves equally near cells
    // in ascending index order.
    std::stable_sort(cells.begin(), cells.end(), [&](int a, int b) { return distance(a) < distance(b); });
    if (cells.size() > count) cells.resize(count);
    return cells;
}

}  // namespace zintra
