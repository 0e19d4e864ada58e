// Aiming: the per-frame pointer handling, the traced path with its wall reflections, the
// predicted landing cell, the dotted line, and the two shooter slots.
#include "src/round/shooter/shotting_line.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <optional>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/modal_layer.h"
#include "engine/ui/ui_graph.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/core/fixed_parents.h"
#include "engine/physics/physics_2d.h"
#include "src/round/board/bubble_system.h"
#include "src/round/board/single_bubble.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/shooter/change_shot_btn.h"
#include "src/round/shooter/contact_point.h"

namespace zintra {

thread_local ShottingLine* ShottingLine::instance = nullptr;

void ShottingLine::Awake() {
    instance = this;
    isShotting = false;
}

void ShottingLine::Start() {
    if (changeShotSingBubbleBtn)
        changeShotSingBubbleBtn->onClick.push_back([this] {
            // The peer is looked up at each click, not when the listener is added, so a missing
            // swap button simply makes the click do nothing.
            if (auto* peer = round.changeShotBtn()) peer->OnClickChangeBubble([this] { SwapSlots(); });
        });
}

// A null board or clock counts as "no", so a caller that got true may use the board without its
// own check, as FireIntoCell does.
bool ShottingLine::CanAim() const {
    const BubbleSystem* board = round.board();
    const GameCountdown* clock = round.countdown();
    return !isShotting && !ChangeShotBtn::isChangingBubble && clock && clock->countdownIsStarted && board &&
           !board->isGameOver && !RoundIsHeld(*board);
}

bool ShottingLine::RoundIsHeld(const BubbleSystem& board) const {
    return board.isPauseGame != 0 || board.isHowToPlay || engine::ModalLayer::IsUp(world());
}

void ShottingLine::Update() {
    const engine::Input& input = world().input;
    const bool modal = engine::ModalLayer::IsUp(world());
    // A press made while a dialog was up belongs to the dialog to its release, even when the
    // dialog goes on that press or before the release (its button closes it): never an aim.
    if (input.GetMouseButtonDown(0)) isPressOverModal_ = modal;
    // The order of steps matters here: an open dialog and a finished game both clear the dots
    // before the release below looks for them, so neither lets a shot go.
    if (modal) HideShotLine();
    if (input.GetMouseButton(0) && !isPressOverModal_ && CanAim() && shottingLineContent)
        AimAt(ScreenPointToLocalPoint(*shottingLineContent, input.mousePosition(), theUiCamera));
    if (round.board() && round.board()->isGameOver) HideShotLine();
    if (input.GetMouseButtonUp(0)) {
        // The visible dots are what arms the shot: a release fires only while the line has some,
        // so every path that calls HideShotLine also calls the shot off.
        const bool fires = !isPressOverModal_ && shottingLineDotParent && shottingLineDotParent->childCount() > 0;
        isPressOverModal_ = false;
        if (fires) Fire();
    }
}

// Takes a point in the aim space and returns true only when the trace found a free landing cell.
// Each failure hides the line, which also keeps a later release from firing along an outdated
// path.
bool ShottingLine::AimAt(engine::Vec2 localPoint) {
    const engine::Vec2 v = localPoint - startShotPosition;
    if (!IsPointerOverBubbleBgObject() || !IsValidAimVector(v)) {
        HideShotLine();
        return false;
    }
    ChangeShotBtn::isPointerDown = false;
    if (!TraceAim(v)) {
        HideShotLine();
        return false;
    }
    if (testLocationBubble && round.board())
        testLocationBubble->transform().SetAnchoredPosition(round.board()->GetAnchoredPosition(finalShotLocation));
    UpdateShotLine();
    return true;
}

// Accepts only upward aims that are not almost flat, since a flat ray would bounce from wall to
// wall with hardly any climb. (1000, 5) has slope 0.005 and passes, (1000, 3) has 0.003 and fails.
// The test for x == 0 comes first to keep a vertical aim out of the division.
bool ShottingLine::IsValidAimVector(engine::Vec2 v) {
    return v.y > 0.0f && (v.x == 0.0f || std::fabs(v.y / v.x) > 0.004f);
}

bool ShottingLine::TraceAim(engine::Vec2 v) {
    shottingLinePositionList.clear();
    shottingLinePositionList.push_back(startShotPosition);
    // Cleared first because a path that ends at the top wall sets no target, and the flight picks
    // its stopping point by whether there is one.
    targetSingleBubble = nullptr;
    PolyLine(startShotPosition, v);
    return hasFinalShotLocation;
}

bool ShottingLine::IsPointerOverBubbleBgObject() const {
    const engine::Input& input = world().input;
    if (input.touchCount() < 1) return false;
    return IsPointOverBubbleBg(input.GetTouch(0).position);
}

bool ShottingLine::IsPointOverBubbleBg(engine::Vec2 screen) const {
    engine::SceneObject* board = round.bubbleBg();
    return board && engine::UIGraph::Hits(world(), *board, screen);
}

// Moving a dot to the pool takes it out of the parent's children, so index 0 is a new dot each
// time and the loop ends when none is left.
void ShottingLine::HideShotLine() {
    if (!shottingLineDotParent || !shottingLineDotPool) return;
    while (shottingLineDotParent->childCount() > 0) {
        engine::SceneObject* dot = shottingLineDotParent->GetChild(0);
        dot->SetParent(shottingLineDotPool, false);
        dot->transform().SetAnchoredPosition({0.0f, 0.0f});
    }
}

// --- the trace ------------------------------------------------------------------------------

bool ShottingLine::TraceKeepsCollidersStill() const {
    // Any child of the probe counts as a possible collider, without looking into it; the answer
    // may be needlessly cautious but does not miss a collider further down.
    return !detectPositionRect ||
           (detectPositionRect->childCount() == 0 && !detectPositionRect->GetComponent<engine::CircleCollider2D>());
}

// What a trace reads from the scene before its first ray. The two matrices stay empty when the
// probe carries the aim space along, and TracePath then works them out anew for each ray.
struct ShottingLine::TraceSetup {
    bool keepsStill = false;
    std::optional<engine::Affine2> content, contentInverse;
    // Only the probe moves: its parents, and where its anchored (0, 0) lies among them.
    std::optional<engine::FixedParents> probeParents;
    engine::Vec2 probeAnchor;
};

ShottingLine::TraceSetup ShottingLine::MakeTraceSetup() const {
    TraceSetup setup;
    setup.keepsStill = TraceKeepsCollidersStill();
    // The aim space's placement, once for all rays, unless moving the probe moves it too.
    if (shottingLineContent && !(detectPositionRect && shottingLineContent->IsChildOf(detectPositionRect))) {
        setup.content = shottingLineContent->transform().localToWorldMatrix();
        setup.contentInverse = setup.content->Inverse();
    }
    if (detectPositionRect) {
        const engine::Transform& probe = detectPositionRect->transform();
        setup.probeParents.emplace(probe.parent());
        setup.probeAnchor = probe.AnchorReference();
    }
    return setup;
}

// While this object lives, PolyLine reuses one setup for every trace, so the probe's parents and
// the aim space must not move meanwhile. In a nested scope the outermost setup stays in force;
// scopes must end in reverse order, as each puts back the pointer it found.
ShottingLine::StillAim::StillAim(ShottingLine& shooter)
    : shooter_(shooter), setup_(std::make_unique<TraceSetup>(shooter.MakeTraceSetup())), outer_(shooter.heldSetup_) {
    if (!outer_) shooter_.heldSetup_ = setup_.get();
}

ShottingLine::StillAim::~StillAim() { shooter_.heldSetup_ = outer_; }

void ShottingLine::PolyLine(engine::Vec2 S, engine::Vec2 d) {
    // Split, so that a search's traces, which hold their setup, build no room for another.
    if (heldSetup_) return TracePath(*heldSetup_, S, d);
    TracePath(MakeTraceSetup(), S, d);
}

// Follows the shot ray by ray in aim space, adding one point to the path per ray. A bubble or the
// top wall ends the trace with a choice of landing cell; a side wall mirrors the ray and the loop
// goes on. Returning without such a choice leaves hasFinalShotLocation false, so the aim is
// refused.
void ShottingLine::TracePath(const TraceSetup& setup, engine::Vec2 S, engine::Vec2 d) {
    hasFinalShotLocation = false;
    const uint32_t mask = engine::Layers::MaskOf(engine::Layers::Bubble);
    // Nothing but the probe rectangle moves during the trace: the bubbles' centres are worked
    // out once for all its rays, unless the probe could carry a collider along.
    std::optional<engine::Physics2D::StillScene> still;
    if (setup.keepsStill) still.emplace(world());
    for (;;) {
        engine::Vec2 origin = S;
        engine::Vec2 worldDir = d;
        if (detectPositionRect) {
            // As SetAnchoredPosition(S) places it, from the reference read once.
            engine::Transform& probe = detectPositionRect->transform();
            probe.localPosition.x = setup.probeAnchor.x + S.x;
            probe.localPosition.y = setup.probeAnchor.y + S.y;
            origin = setup.probeParents->PositionOf(probe);
        }
        // ApplyVector rather than Apply: a direction must be turned and scaled but not shifted by
        // the content's position.
        if (shottingLineContent)
            worldDir = (setup.content ? *setup.content : shottingLineContent->transform().localToWorldMatrix()).ApplyVector(d);
        engine::RaycastHit2D hit = engine::Physics2D::Raycast(world(), origin, worldDir, 5000.0f, mask);
        if (hit) {
            engine::Vec2 P = hit.point;
            // Straight into the aim space, not through screen pixels: the window's size must not
            // move the hit point by a rounding step.
            if (shottingLineContent)
                P = (setup.contentInverse ? *setup.contentInverse : shottingLineContent->transform().worldToLocalMatrix())
                        .Apply({P.x, P.y, 0.0f})
                        .xy();
            shottingLinePositionList.push_back(P);
            // A collider without a SingleBubble still ends the path here, but no cell is chosen
            // and the aim fails.
            targetSingleBubble = hit.collider->GetComponent<SingleBubble>();
            if (targetSingleBubble)
                ChooseLandingCellOnBubble(P, shottingLinePositionList[shottingLinePositionList.size() - 2]);
            return;
        }
        // L and R run from the ray's start to the two upper corners. The cross products c1 and c2
        // differ in sign when the ray passes between them: straight up from x = 0 with borders at
        // -w and w gives c1 = w and c2 = -w, so it meets the top wall. A ray exactly through a
        // corner gives 0 and is treated as a side hit.
        const engine::Vec2 L = engine::Vec2{borderNum_left, borderNum_up} - S;
        const engine::Vec2 R = engine::Vec2{borderNum_right, borderNum_up} - S;
        shotBorderDirection_left = L;
        shotBorderDirection_right = R;
        const float c1 = d.x * L.y - d.y * L.x;
        const float c2 = d.x * R.y - d.y * R.x;
        if (c1 * c2 < 0.0f) {
            // d.y cannot be 0 here: both corners are equally high, so a flat ray would give c1 and
            // c2 the same sign.
            const float xTop = S.x + d.x * (borderNum_up - S.y) / d.y;
            shottingLinePositionList.push_back({xTop, borderNum_up});
            ChooseLandingCellOnTopWall(xTop);
            return;
        }
        engine::Vec2 wall;
        if (d.x > 0.0f)
            wall = {borderNum_right, S.y + d.y * (borderNum_right - S.x) / d.x};
        else if (d.x < 0.0f)
            wall = {borderNum_left, S.y + d.y * (borderNum_left - S.x) / d.x};
        else
            return;  // no way forward: no landing cell
        shottingLinePositionList.push_back(wall);
        // Too many bounces end the trace with no landing cell, which also bounds the loop.
        if (static_cast<int>(shottingLinePositionList.size()) > kMaxPathPoints) return;
        S = wall;
        // Only x is mirrored, so a ray that started upward keeps climbing after each bounce.
        d = {-d.x, d.y};
    }
}

// The cell is stored even when it is off the grid or taken; only hasFinalShotLocation says whether
// it may be used. The landing rules rely on this and pass on cells they have not checked.
void ShottingLine::SetLanding(int row, int column) {
    finalShotLocation = {row, column};
    const BubbleSystem* board = round.board();
    hasFinalShotLocation = board && board->InGrid(row, column) && !board->DetectIsExist(row, column);
}

// Picks a free cell next to the bubble that was hit, from where the shot's centre would touch it.
// P is the hit point and before the path point ahead of it, both in the same space as the bubble's
// anchored position.
void ShottingLine::ChooseLandingCellOnBubble(engine::Vec2 P, engine::Vec2 before) {
    const BubbleSystem* board = round.board();
    if (!board || !targetSingleBubble) return;
    const int tr = targetSingleBubble->location[0], tc = targetSingleBubble->location[1];
    const engine::Vec2 C = targetSingleBubble->GetAnchoredPosition();
    const engine::Vec2 D = P - before;

    // Contact point: where the shot's centre sits when it touches the target, on the near side.
    const engine::Vec2 PC = P - C;
    // s counts in lengths of D, which is not normalised. With C = (0, 0), P = (0, -50) and D = (0,
    // 200), s is 0.25 and Q = (0, -100), exactly 100 from C.
    const engine::Vec2 Q = P - D * BackOffToContact(P, D, C, 100.0f).s;

    // Angle tests through dot products: angle(up, PC) >= 90° and angle(C - Q, up) <= 60°.
    const engine::Vec2 CQ = C - Q;
    // 0.5 is the cosine of 60°. CQ = (60, 80) has length 100 and 80 >= 50, so it counts as from
    // below; CQ = (90, 43) fails and counts as a side hit.
    const bool fromBelow = PC.y <= 0.0f && CQ.y >= 0.5f * CQ.Magnitude();
    const bool onLeft = PC.x < 0.0f;
    auto occupied = [&](int r, int col) { return board->DetectIsExist(r, col); };
    auto lowerLeft = [&](int r, int col) { return board->Neighbours(r, col)[4]; };
    auto lowerRight = [&](int r, int col) { return board->Neighbours(r, col)[5]; };
    auto firstOr = [&](std::array<int, 2> first, std::array<int, 2> fallback) {
        const auto& cell = occupied(first[0], first[1]) ? fallback : first;
        SetLanding(cell[0], cell[1]);
    };

    // A side hit prefers the cell beside the target in its own row, then the lower neighbour on
    // that side. In an edge column with no cell further out, the search goes down the same column
    // instead.
    if (!fromBelow) {
        if (onLeft)
            tc > 0 ? firstOr({tr, tc - 1}, lowerLeft(tr, tc)) : firstOr({tr + 1, 0}, {tr + 2, 0});
        else
            tc < 10 ? firstOr({tr, tc + 1}, lowerRight(tr, tc)) : firstOr({tr + 1, 10}, {tr + 2, 10});
        return;
    }
    // A hit from below prefers the lower neighbour on the side of the hit, then the other cell
    // under the target.
    if (onLeft && tc > 0) {
        auto [r1, c1] = lowerLeft(tr, tc);
        firstOr({r1, c1}, c1 < 10 ? std::array<int, 2>{r1, c1 + 1} : std::array<int, 2>{r1 + 1, c1});
    } else if (!onLeft && tc < 10) {
        auto [r1, c1] = lowerRight(tr, tc);
        firstOr({r1, c1}, c1 > 0 ? std::array<int, 2>{r1, c1 - 1} : std::array<int, 2>{r1 + 1, c1});
    } else if (onLeft) {  // column 0
        // At the left edge the cell straight below comes first. Column 1 of that row is tried only
        // for a shot moving left under a right-set row; otherwise the search drops to the row
        // after. Column 10 below mirrors this.
        if (!occupied(tr + 1, 0))
            SetLanding(tr + 1, 0);
        else if (D.x < 0.0f && !occupied(tr + 1, 1) && board->IsRightSetRow(tr))
            SetLanding(tr + 1, 1);
        else
            firstOr({tr + 2, 0}, {tr + 2, 1});
    } else {  // column 10
        if (!occupied(tr + 1, 10))
            SetLanding(tr + 1, 10);
        else if (D.x > 0.0f && !occupied(tr + 1, 9) && !board->IsRightSetRow(tr))
            SetLanding(tr + 1, 9);
        else
            firstOr({tr + 2, 10}, {tr + 2, 9});
    }
}

// Each column is 100 wide, and the offset depends on how row 0 is set. With xTop = 130 a left-set
// row gives 705 / 100, so column 7; otherwise 655 / 100 gives column 6. The clamp catches the half
// cell left over at the wall: 550 in a left-set row would give 11.
void ShottingLine::ChooseLandingCellOnTopWall(float xTop) {
    const BubbleSystem* board = round.board();
    if (!board) return;
    const bool rowZeroLeftSet = board->isGeneratePositionChange;
    int column = static_cast<int>((xTop + (rowZeroLeftSet ? 575.0f : 525.0f)) / 100.0f);
    column = std::clamp(column, 0, 10);
    if (!board->DetectIsExist(0, column)) {
        SetLanding(0, column);
        return;
    }
    // The outermost cell is taken and the shot came in on its outer side, where row 0 has no
    // further column, so it goes to row 1 instead.
    if ((xTop > 475.0f && rowZeroLeftSet) || (xTop < -475.0f && !rowZeroLeftSet)) {
        SetLanding(1, column);
        return;
    }
    // Otherwise it steps to the neighbour nearer to xTop. With a left-set row, column 7 is centred
    // on 175, so xTop = 130 moves to column 6.
    const float centre = board->GetAnchoredPosition({0, column}).x;
    SetLanding(0, xTop < centre ? column - 1 : column + 1);
}

// --- the dotted line ------------------------------------------------------------------------

Rgba ShottingLine::GetShottingLineColor() const {
    if (shottingLineColorArray.empty()) return {};
    // 100 stands for "no bubble in the slot" and, like any type without its own entry, ends up
    // with the last colour of the array.
    int t = startShotSingleBubble ? ToInt(startShotSingleBubble->firstType()) : 100;
    if (t < 0 || t >= 100 || t >= static_cast<int>(shottingLineColorArray.size()))
        return shottingLineColorArray.back();
    return shottingLineColorArray[static_cast<std::size_t>(t)];
}

engine::SceneObject* ShottingLine::CreateDot() {
    engine::SceneObject* dot = world().CreateObject(shottingDotImg ? shottingDotImg->name() : "Dot", shottingLineDotParent);
    auto* img = dot->AddComponent<RoundImage>();
    if (shottingDotImg) {
        dot->transform().sizeDelta = shottingDotImg->transform().sizeDelta;
        if (auto* src = shottingDotImg->GetComponent<RoundImage>()) img->sprite = src->sprite;
    }
    img->color = GetShottingLineColor();
    return dot;
}

void ShottingLine::UpdateShotLine() {
    if (!shottingLineDotParent || !shottingLineDotPool || shottingLinePositionList.size() < 2) return;
    // The offset grows with time and is wrapped to one spacing below, so the dots seem to run
    // along the path while the aim is held.
    firstDotDistance += world().time.deltaTime * firstDotDistanceIncreaseSpeed;
    const auto& path = shottingLinePositionList;
    // ends[i] is the path length from the start to the end of segment i.
    std::vector<float> ends(path.size() - 1);
    float length = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) {
        length += engine::Vec2::Distance(path[i - 1], path[i]);
        ends[i - 1] = length;
    }
    const float space = shottingLineDotSpace > 0.0f ? shottingLineDotSpace : 50.0f;
    const float a = std::fmod(firstDotDistance, space);
    // The + 1 counts the dot at offset a itself: length 1020, a = 20 and space 50 give 21 dots,
    // the last at 1020.
    const int count = std::max(0, static_cast<int>((length - a) / space) + 1);

    // Only the shortage is created, and new dots go straight under the parent. With 10 shown, 5
    // pooled and 21 wanted, 6 are made and the pool gives the other 5, so GetChild(0) below cannot
    // run dry.
    const int total = static_cast<int>(shottingLineDotPool->childCount() + shottingLineDotParent->childCount());
    for (int i = total; i < count; ++i) CreateDot();
    while (static_cast<int>(shottingLineDotParent->childCount()) < count) {
        engine::SceneObject* dot = shottingLineDotPool->GetChild(0);
        dot->SetParent(shottingLineDotParent, false);
        // A pooled dot still has the colour of an earlier aim.
        if (auto* img = dot->GetComponent<RoundImage>()) img->color = GetShottingLineColor();
    }
    while (static_cast<int>(shottingLineDotParent->childCount()) > count) {
        engine::SceneObject* dot = shottingLineDotParent->GetChild(0);
        dot->SetParent(shottingLineDotPool, false);
        dot->transform().SetAnchoredPosition({0.0f, 0.0f});
    }

    // Distances only grow with i, so seg moves forward and one pass over the path is enough. With
    // ends {600, 1500}, a dot at 650 lies in segment 1, 50 past path[1].
    std::size_t seg = 0;
    for (int i = 0; i < count; ++i) {
        const float si = static_cast<float>(i) * space + a;
        while (seg + 1 < ends.size() && ends[seg] < si) ++seg;
        const float before = seg == 0 ? 0.0f : ends[seg - 1];
        const engine::Vec2 dir = (path[seg + 1] - path[seg]).Normalized();
        shottingLineDotParent->GetChild(static_cast<std::size_t>(i))
            ->transform()
            .SetAnchoredPosition(path[seg] + dir * (si - before));
    }
}

// --- slots ----------------------------------------------------------------------------------

void ShottingLine::SetStartShotSingleBubbleType(BubbleType t) {
    if (startShotSingleBubble) startShotSingleBubble->SetBubbleTypeArray({t});
}

void ShottingLine::SetChangeBubbleType(BubbleType t) {
    if (changeShotSingleBubble) changeShotSingleBubble->SetBubbleTypeArray({t});
}

// Moves the queue up by one: the start slot takes the swap slot's whole type array before t
// overwrites it, so the order of the two steps must stay.
void ShottingLine::SetStartBubbleChangeBubble(BubbleType t) {
    if (startShotSingleBubble && changeShotSingleBubble)
        startShotSingleBubble->SetBubbleTypeArray(changeShotSingleBubble->typeArray);
    SetChangeBubbleType(t);
}

BubbleType ShottingLine::GetStartShotSingleBubbleType() const {
    return startShotSingleBubble ? startShotSingleBubble->firstType() : BubbleType::err;
}

void ShottingLine::SwapSlots() {
    if (!startShotSingleBubble || !changeShotSingleBubble) return;
    // A copy, since the next line overwrites the start slot's array. The board's two bullet
    // indices are swapped along with the slots to keep both in step.
    BubbleTypeArray copy = startShotSingleBubble->typeArray;
    startShotSingleBubble->SetBubbleTypeArray(changeShotSingleBubble->typeArray);
    changeShotSingleBubble->SetBubbleTypeArray(copy);
    if (BubbleSystem* board = round.board()) std::swap(board->bulletIndex_1, board->bulletIndex_2);
}

// The flight uses this to switch a landed bubble's trail off half a second after impact.
engine::TaskHandle ShottingLine::DelayAction(float delayTime, std::function<void()> action) {
    return StartDelayed(delayTime, std::move(action));
}

}  // namespace zintra
