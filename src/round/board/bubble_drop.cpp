// The impact shake of a landed shot, the drop of bubbles that no longer hang from row 0, and the
// fall animation. The drop rule is where a resolved shot is recorded and aiming unlocked.
#include <algorithm>
#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/round/board/board_sounds.h"
#include "src/round/board/bubble_system.h"
#include "src/round/board/single_bubble.h"
#include "src/round/scene/fly_txt.h"
#include "src/round/scene/round_fx.h"
#include "src/round/scene/score_system.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra {

namespace {
struct OuterCell {
    int dr, dcRight, dcLeft;  // offsets for a right-set and a left-set landing row
    int need1, need2;         // inner neighbours (search order index) of which one must hold a bubble
};
// The twelve cells two steps away, clockwise from the upper left.
constexpr OuterCell kOuterRing[12] = {
    {-2, -1, -1, 0, 0}, {-2, 0, 0, 0, 1},  {-2, 1, 1, 1, 1},  {-1, 2, 1, 1, 3},
    {0, 2, 2, 3, 3},    {1, 2, 1, 3, 5},   {2, 1, 1, 5, 5},   {2, 0, 0, 4, 5},
    {2, -1, -1, 4, 4},  {1, -1, -2, 2, 4}, {0, -2, -2, 2, 2}, {-1, -1, -2, 0, 2},
};
}  // namespace

void BubbleSystem::ShotBubbleShake(int x, int y, engine::Vec2 theShotDirection) {
    SetGameVideoLocation({x, y});
    RoundFx::StartVibrate(VibrationKind::Tick);
    RoundFx::PlaySound(kImpactSounds[random.Range(1, 3) - 1]);

    // The rings that shake, when the shake is shown: unmoved, they need no putting back either.
    std::vector<SingleBubble*> inner, outer;
    if (isMotionShown) GatherShakeRings(x, y, inner, outer);
    SingleBubble* shot = At(x, y);
    if (!shot) return;
    StartTask(ShakeBubble(shot, std::move(inner), std::move(outer), theShotDirection));
}

void BubbleSystem::GatherShakeRings(int x, int y, std::vector<SingleBubble*>& inner, std::vector<SingleBubble*>& outer) const {
    const auto nb = Neighbours(x, y);
    std::array<bool, 6> has{};
    for (std::size_t i = 0; i < 6; ++i) {
        has[i] = DetectIsExist(nb[i][0], nb[i][1]);
        if (has[i]) inner.push_back(allSingleBubbles[nb[i][0]][nb[i][1]]);
    }
    const bool right = IsRightSetRow(x);
    for (const OuterCell& o : kOuterRing) {
        int r = x + o.dr, c = y + (right ? o.dcRight : o.dcLeft);
        if ((has[static_cast<std::size_t>(o.need1)] || has[static_cast<std::size_t>(o.need2)]) && DetectIsExist(r, c))
            outer.push_back(allSingleBubbles[r][c]);
    }
}

namespace {
// Whether a shake that has run `elapsed` seconds is over.
bool ShakeEnded(float elapsed) { return elapsed * 700.0f >= 100.0f; }

constexpr float kFallAcceleration = 5000.0f, kFallDistance = 20000.0f, kFallInitialSpeed = 0.0f;
constexpr float kFallHalfAcceleration = kFallAcceleration * 0.5f;  // 2500
// Whether a fall that has run t seconds has covered its distance.
bool FallEnded(float t) { return kFallInitialSpeed * t + t * (t * kFallHalfAcceleration) >= kFallDistance; }

// A shake or a fall that shows no motion: its frames only count game time on until it is over,
// which the scheduler steps without resuming the task (engine::UntilStepped).
struct TimeCount {
    float& elapsed;
    const engine::Time& time;
    bool (*ended)(float);
    bool Step() {
        elapsed += time.deltaTime;
        return ended(elapsed);
    }
};
}  // namespace

engine::Task BubbleSystem::ShakeBubble(SingleBubble* theBubble, std::vector<SingleBubble*> inner,
                                       std::vector<SingleBubble*> outer, engine::Vec2 theShotDirection) {
    thisTimeScore = 0;
    float elapsed = 0.0f;
    const engine::Vec2 d = theShotDirection.Normalized();
    const engine::Vec2 start = GetAnchoredPosition(theBubble->location);
    // The bubbles' rectangles are taken once: they are moved on every frame of the shake.
    struct Ring {
        engine::Transform* rect;
        engine::Vec2 centre, push;
    };
    std::vector<Ring> rings;
    rings.reserve(inner.size() + outer.size());
    for (SingleBubble* b : inner) {
        engine::Vec2 P = GetAnchoredPosition(b->location);
        rings.push_back({&b->bubbleRect(), P, ((P - start).Normalized() + d).Normalized() * 0.6f});
    }
    for (SingleBubble* b : outer) {
        engine::Vec2 P = GetAnchoredPosition(b->location);
        rings.push_back({&b->bubbleRect(), P, ((P - start).Normalized() * 2.0f + d).Normalized() * 0.3f});
    }
    engine::Transform& shot = theBubble->bubbleRect();
    co_await engine::NextFrame{};
    if (isMotionShown) {
        for (;;) {
            elapsed += world().time.deltaTime;
            if (ShakeEnded(elapsed)) break;
            const float s = elapsed * 700.0f;
            const float a = s <= 50.0f ? s : 100.0f - s;
            shot.SetAnchoredPosition(start + d * a);
            for (const Ring& ring : rings) ring.rect->SetAnchoredPosition(ring.centre + ring.push * a);
            co_await engine::NextFrame{};
        }
    } else {
        TimeCount count{elapsed, world().time, ShakeEnded};
        co_await engine::UntilStepped(count);
    }
    shot.SetAnchoredPosition(start);
    for (const Ring& ring : rings) ring.rect->SetAnchoredPosition(ring.centre);
    DetectCanEliminate(theBubble, 0.0f);
}

void BubbleSystem::DetectDropBubble() {
    // Everything that any chain of touching bubbles connects to row 0 hangs. The search walks a
    // copy of the grid inside a border of empty cells, where no neighbour needs a bounds test;
    // bubbles are marked as the board's searches mark them, so one already marked is passed by.
    // Row 0 hangs whatever its marks.
    constexpr int W = kColumnCount + 2;
    const int rows = std::max(0, std::min(maxRowCount, static_cast<int>(allSingleBubbles.size())));
    if (!allSingleBubbles.empty())
        for (SingleBubble* b : allSingleBubbles[0])
            if (b) b->detectNum = -1;
    if (rows > 0) {
        gridCopy_.assign(static_cast<std::size_t>((rows + 2) * W), nullptr);
        for (int r = 0; r < rows; ++r)
            std::copy(allSingleBubbles[r].begin(), allSingleBubbles[r].end(), gridCopy_.begin() + (r + 1) * W + 1);
        reached_.resize(static_cast<std::size_t>(rows * kColumnCount));
        std::size_t count = 0;
        for (int c = 0; c < kColumnCount; ++c)
            if (gridCopy_[W + 1 + c]) reached_[count++] = W + 1 + c;
        SingleBubble* const* grid = gridCopy_.data();
        int* reached = reached_.data();
        auto visit = [&](int n) {
            SingleBubble* b = grid[n];
            if (b && b->detectNum == 0) {
                b->detectNum = -1;
                reached[count++] = n;
            }
        };
        // The neighbours in search order, for a right-set and a left-set row.
        for (std::size_t i = 0; i < count; ++i) {
            const int cell = reached[i];
            if (IsRightSetRow(cell / W - 1)) {
                visit(cell - W), visit(cell - W + 1), visit(cell - 1), visit(cell + 1), visit(cell + W), visit(cell + W + 1);
            } else {
                visit(cell - W - 1), visit(cell - W), visit(cell - 1), visit(cell + 1), visit(cell + W - 1), visit(cell + W);
            }
        }
    }
    std::vector<SingleBubble*> falling;
    for (BubbleRow& row : allSingleBubbles)
        for (SingleBubble* b : row)
            if (b) {
                if (b->detectNum == -1)
                    b->detectNum = 0;
                else
                    falling.push_back(b);
            }

    const bool boomShot = round.shooter() && round.shooter()->isLastBubbleBoom;
    const int points = boomShot ? 110 : 100;
    for (SingleBubble* b : falling) {
        allSingleBubbles[b->location[0]][b->location[1]] = nullptr;
        b->detectNum = -1;
        b->sceneObject().SetLayer(engine::Layers::Abyss);
        if (auto* peer = round.score()) peer->AddScore(points);
        thisTimeScore += points;
        if (auto* peer = round.flyTxt()) peer->ShowFlyScoreTxt(&b->sceneObject(), points);
    }
    gameVideo.AddActions({RoundFrames(), bulletIndex_S, shotBubbleLocation, thisTimeScore});
    LastTypeDetect();
    if (falling.size() >= 11) RoundFx::PlaySound(kBigDropSounds[random.Range(1, 2) - 1]);
    if (!falling.empty()) RoundFx::PlaySound("15");
    // A fall of nothing that is not shown has nothing to wait for: no bubble to move or put back.
    if (falling.empty() && !isMotionShown) {
        DetectEndOfShot();
        return;
    }
    StartTask(DropBubbleEnumerator(std::move(falling)));
}


engine::Task BubbleSystem::DropBubbleEnumerator(std::vector<SingleBubble*> list) {
    DetectEndOfShot();
    float t = 0.0f;
    struct Faller {
        SingleBubble* bubble;
        engine::Transform* rect;  // the bubble's, taken once: it is moved on every frame of the fall
        engine::Vec2 start, drift;
        int row;
        float delay;  // 0.02 s for each row it hung above the lowest one
    };
    std::vector<Faller> fallers;
    fallers.reserve(list.size());
    int lowest = 0;
    for (SingleBubble* b : list) {
        float dx = random.Range(-100.0f, 100.0f);
        float dy = random.Range(0.0f, 100.0f);
        fallers.push_back({b, &b->bubbleRect(), b->GetAnchoredPosition(), {dx, dy}, b->location[0], 0.0f});
        lowest = std::max(lowest, b->location[0]);
    }
    // Worked out once, not on every frame of the fall: the same product each time.
    for (Faller& f : fallers) f.delay = 0.02f * static_cast<float>(lowest - f.row);
    co_await engine::NextFrame{};
    if (isMotionShown) {
        for (;;) {
            t += world().time.deltaTime;
            for (const Faller& f : fallers) {
                float ti = std::max(0.0f, t - f.delay);
                engine::Vec2 p = f.start + f.drift * ti +
                                 engine::Vec2{0.0f, -(kFallInitialSpeed * ti + ti * (ti * kFallHalfAcceleration))};
                f.rect->SetAnchoredPosition(p);
            }
            if (FallEnded(t)) break;
            co_await engine::NextFrame{};
        }
    } else {
        TimeCount count{t, world().time, FallEnded};
        co_await engine::UntilStepped(count);
    }
    for (const Faller& f : fallers) {
        f.bubble->detectNum = 0;
        ReturnBubbleToPool(f.bubble);
        f.bubble->sceneObject().SetLayer(engine::Layers::Bubble);
    }
}

}  // namespace zintra
