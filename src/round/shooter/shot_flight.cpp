// Firing and the flight of a shot: the bubble flies along its own copy of the traced path at
// kShotSpeed, stops where it touches its target (or short of the top wall), settles
// into its landing cell and hands the impact to the board.
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/round/board/bubble_system.h"
#include "src/round/board/single_bubble.h"
#include "src/round/scene/round_fx.h"
#include "src/round/shooter/change_shot_btn.h"
#include "src/round/shooter/contact_point.h"
#include "src/round/shooter/shooter_geometry.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra {

namespace {
// Once the swap button has played its part of the shot, its slot shows again.
void SwapSlotAfterShot(ChangeShotBtn* swap) {
    swap->OnShotChangeBubble([swap] {
        if (swap->bubble_ChangeRect) swap->bubble_ChangeRect->SetActive(true);
    });
}
}  // namespace

void ShottingLine::Fire() {
    BubbleSystem* board = round.board();
    HideShotLine();
    if (!board || !hasFinalShotLocation || shottingLinePositionList.size() < 2) return;
    std::vector<engine::Vec2> copy(shottingLinePositionList.begin(), shottingLinePositionList.end());
    SingleBubble* bubble = board->GenerateShotSingleBubble();
    isLastBubbleBoom = bubble->firstType() == BubbleType::boom;
    if (ChangeShotBtn* swap = round.changeShotBtn()) SwapSlotAfterShot(swap);
    RoundFx::PlaySound("12");
    flight_ = StartTask(ShotBubbleEnumerator(bubble, std::move(copy)));
}

bool ShottingLine::FireIntoCell(int row, int column) {
    BubbleSystem* board = round.board();
    if (!CanAim() || !board->InGrid(row, column) || board->DetectIsExist(row, column)) return false;
    HideShotLine();
    SingleBubble* bubble = board->GenerateShotSingleBubble();
    isLastBubbleBoom = bubble->firstType() == BubbleType::boom;
    if (ChangeShotBtn* swap = round.changeShotBtn()) SwapSlotAfterShot(swap);
    RoundFx::PlaySound("12");
    isShotting = true;
    const engine::Vec2 K = board->GetAnchoredPosition({row, column});
    bubble->SetAnchoredPosition(K);
    bubble->SetLocation(row, column);
    board->allSingleBubbles[row][column] = bubble;
    board->ShotBubbleShake(row, column, K - startShotPosition);
    return true;
}

void ShottingLine::CancelShot() {
    StopAllTasks();
    flight_ = {};
    isShotting = false;
}

engine::Task ShottingLine::ShotBubbleEnumerator(SingleBubble* theSingleBubble, std::vector<engine::Vec2> path) {
    BubbleSystem* board = round.board();
    if (theSingleBubble->trailObj) theSingleBubble->trailObj->SetActive(true);
    const std::array<int, 2> thisTimeFinalLocation = finalShotLocation;
    isShotting = true;
    theSingleBubble->SetAnchoredPosition(path.front());
    std::size_t nextVertexIndex = 1;
    bool isEdge = false;
    const bool moved = board->isMotionShown;

    // Pull the end back to where the bubble stops: touching the target, or 50 short of the wall.
    {
        const engine::Vec2 E = path.back();
        const engine::Vec2 u = (E - path[path.size() - 2]).Normalized();
        engine::Vec2 stop = E - u * 50.0f;
        if (targetSingleBubble) {
            const engine::Vec2 C = targetSingleBubble->GetAnchoredPosition();
            const ContactBackoff contact = BackOffToContact(E, u, C, 100.0f);
            stop = E - u * (contact.touches ? contact.s : 0.0f);
        }
        path.back() = stop;
        const engine::Vec2 K = board->GetAnchoredPosition(thisTimeFinalLocation);
        const int column = thisTimeFinalLocation[1];
        if (column != 0 && column != BubbleSystem::kColumnCount - 1 && engine::Vec2::Distance(K, stop) >= 5.0f) {
            path.push_back(K);
        } else {
            isEdge = true;
            path.back() = K;
            if (path.size() >= 3 && K.y < path[path.size() - 2].y) path.erase(path.end() - 2);
        }
    }

    // Segment steps; a reached point is taken exactly and the next segment moves from the next frame.
    for (;;) {
        if (nextVertexIndex < path.size()) {
            const bool lastSegment = nextVertexIndex == path.size() - 1;
            if (lastSegment && !isEdge) break;  // case A: land at the stop point
            struct Segment {
                engine::Vec2 end, direction, at;
                float speed;
                const engine::Time* time;
                // One frame's move; true once the bubble has reached or passed the end.
                bool Step() {
                    at += direction * speed * time->deltaTime;
                    return !(engine::Vec2::Dot(end - at, direction) > 0.0f);
                }
            } segment{path[nextVertexIndex], (path[nextVertexIndex] - path[nextVertexIndex - 1]).Normalized(),
                      path[nextVertexIndex - 1], kShotSpeed, &world().time};
            co_await engine::NextFrame{};
            if (moved) {
                while (!segment.Step()) {
                    theSingleBubble->SetAnchoredPosition(segment.at);
                    co_await engine::NextFrame{};
                }
            } else {
                // Nothing to show between the ends: the scheduler takes the same steps, one a
                // frame, without resuming the flight for each.
                co_await engine::UntilStepped(segment);
            }
            ++nextVertexIndex;
            theSingleBubble->SetAnchoredPosition(segment.end);
            continue;
        }
        break;  // case B: past the last point, on the cell's centre
    }

    const int row = thisTimeFinalLocation[0], column = thisTimeFinalLocation[1];
    if (!board->InGrid(row, column) || board->DetectIsExist(row, column)) {
        // The aim only fires into free cells; should the board have changed meanwhile, the
        // bubble goes back rather than overwrite a cell.
        board->ReturnBubbleToPool(theSingleBubble);
        isShotting = false;
        co_return;
    }
    const std::size_t n = path.size();
    theSingleBubble->SetLocation(row, column);
    board->allSingleBubbles[row][column] = theSingleBubble;
    engine::Vec2 direction = isEdge ? path[n - 1] - path[n - 2] : path[n - 2] - path[n - 3];
    SingleBubble* flown = theSingleBubble;
    board->ShotBubbleShake(theSingleBubble->location[0], theSingleBubble->location[1], direction);
    DelayAction(0.5f, [flown] {
        if (flown->trailObj) flown->trailObj->SetActive(false);
    });
}

}  // namespace zintra
