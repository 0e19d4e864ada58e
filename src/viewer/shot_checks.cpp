#include "src/viewer/shot_checks.h"

#include <algorithm>
#include <set>

#include "src/board/bubble_system.h"
#include "src/replay/aim_search.h"
#include "src/shooter/shotting_line.h"

namespace zintra {

const char* ShotCheckName(ShotCheck check) {
    switch (check) {
        case ShotCheck::Accepted: return "accepted";
        case ShotCheck::Unreachable: return "unreachable";
        case ShotCheck::Rejected: return "rejected";
        case ShotCheck::Unchecked: return "not checked";
    }
    return "not checked";
}

std::vector<ShotVerdict> ShotVerdicts(const VerifyResult& result, std::size_t actionCount) {
    std::vector<ShotVerdict> out(actionCount);
    if (result.verdict == Verdict::Valid || !result.action || *result.action >= actionCount) return out;
    const std::size_t at = *result.action;
    if (result.verdict == Verdict::Suspicious) {
        out[at] = {ShotCheck::Unreachable, result.reason};
        return out;
    }
    out[at] = {ShotCheck::Rejected, result.reason};
    for (std::size_t i = at + 1; i < actionCount; ++i) out[i].check = ShotCheck::Unchecked;
    return out;
}

std::size_t FirstStop(const std::vector<ShotVerdict>& verdicts) {
    for (std::size_t i = 0; i < verdicts.size(); ++i)
        if (verdicts[i].check == ShotCheck::Unreachable || verdicts[i].check == ShotCheck::Rejected) return i;
    return verdicts.size();
}

std::vector<int> NearestReachableCells(ShottingLine& shooter, int cell, std::size_t count, int directions) {
    const BubbleSystem* board = BubbleSystem::instance;
    if (!board || directions < 2) return {};
    std::set<int> reached;
    const double lo = MinAimAngle(), hi = MaxAimAngle();
    for (int i = 0; i < directions; ++i) {
        const double angle = lo + (hi - lo) * static_cast<double>(i) / static_cast<double>(directions - 1);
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
    std::stable_sort(cells.begin(), cells.end(), [&](int a, int b) { return distance(a) < distance(b); });
    if (cells.size() > count) cells.resize(count);
    return cells;
}

}  // namespace zintra
