#pragma once
// The shooter: while the pointer is held over the board it traces the shot's path (straight up,
// reflected off the side walls, ending on the first bubble or the top wall), predicts the landing
// cell and lays the dotted aim line; on release it fires. It owns the two shooter slots and the
// flight of the fired bubble. One live instance, published in `instance`.
//
// Everything is computed in the local space of `shottingLineContent`, which shares its origin and
// scale with the board's bubble container.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/base/math.h"
#include "src/round/board/bubble_type.h"
#include "src/round/scene/round_context.h"
#include "src/round/scene/round_ui.h"
#include "src/round/shooter/shooter_geometry.h"

namespace engine {
class SceneObject;
}

namespace zintra {

class SingleBubble;
class RoundButton;

class ShottingLine : public engine::Component {
public:
    static thread_local ShottingLine* instance;
    RoundLink round;  // its peers in the round (see round_context.h)
    // Also when it never woke (an object that stayed inactive): its place must not outlive it.
    ~ShottingLine() override { round.Leave(&RoundContext::shooter, this); }
    static constexpr int kMaxPathPoints = 20;  // the trace stops once it holds more than this

    // --- aim ---
    std::vector<engine::Vec2> shottingLinePositionList;
    engine::SceneObject* shottingDotImg = nullptr;  // dot template, with a RoundImage
    engine::SceneObject* detectPositionRect = nullptr;
    engine::SceneObject* shottingLineDotParent = nullptr;
    engine::SceneObject* shottingLineContent = nullptr;
    engine::SceneObject* shottingLineDotPool = nullptr;
    float shottingLineDotSpace = 50.0f;
    float firstDotDistance = 0.0f;
    float firstDotDistanceIncreaseSpeed = 100.0f;
    UiCamera* theUiCamera = nullptr;
    engine::Vec2 startShotPosition = kStartShotHome;
    float borderNum_left = -525.0f;
    float borderNum_right = 525.0f;
    float borderNum_up = -50.0f;
    engine::Vec2 shotBorderDirection_left;
    engine::Vec2 shotBorderDirection_right;
    SingleBubble* targetSingleBubble = nullptr;
    std::array<int, 2> finalShotLocation{};
    // Whether the last trace chose a landing cell that a shot can be fired into (inside the
    // grid, empty). A trace that hit its wall-point limit, or whose neighbour steps named a cell
    // off the board or an occupied one, has none: its line is hidden and a release fires nothing.
    bool hasFinalShotLocation = false;
    bool isShotting = false;
    bool isLastBubbleBoom = false;
    std::vector<Rgba> shottingLineColorArray;
    engine::SceneObject* testLocationBubble = nullptr;

    // --- slots ---
    SingleBubble* startShotSingleBubble = nullptr;
    SingleBubble* changeShotSingleBubble = nullptr;
    RoundButton* changeShotSingBubbleBtn = nullptr;

    void Awake() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
        round.Leave(&RoundContext::shooter, this);
    }
    void Start() override;
    void Update() override;

    void PolyLine(engine::Vec2 startPos, engine::Vec2 theShotDirection);
    void UpdateShotLine();
    Rgba GetShottingLineColor() const;
    bool IsPointerOverBubbleBgObject() const;
    // Whether RaycastAllUi at the screen point would list the board background, answered for
    // that one element without laying out the whole UI (the aim asks it every frame).
    bool IsPointOverBubbleBg(engine::Vec2 screen) const;
    engine::TaskHandle DelayAction(float delayTime, std::function<void()> action);
    void HideShotLine();
    // The aim of one frame for an aim-space point: traces and shows the line when the aim is
    // valid, hides it otherwise. Returns whether the line shows.
    bool AimAt(engine::Vec2 localPoint);
    // Whether an aim vector (pointer minus `startShotPosition`) may be traced: upward and not
    // almost horizontal. The pointer must also be over the board background.
    static bool IsValidAimVector(engine::Vec2 v);
    // The trace of one aim without the dots: rebuilds the path for aim vector `v` and predicts
    // the landing cell. Returns `hasFinalShotLocation`. Bots and the replay check call it too.
    bool TraceAim(engine::Vec2 v);
    // Whether a trace leaves every collider where it is: the probe rectangle it moves carries
    // none. Then the bubbles' centres may be worked out once for any number of traces.
    bool TraceKeepsCollidersStill() const;
    // What a trace reads of the scene's placement on every ray: the aim space's matrix and the
    // probe's parents. Worked out at the start of each trace, or once while a StillAim holds it.
    struct TraceSetup;
    // While one is alive, the shooter's traces take the placement as it was when it began: for
    // a caller that traces many aims while nothing but the probe moves (the aim search). Moving
    // the shooter's aim space, the probe's parents or the probe's anchors meanwhile is a
    // programming error.
    class StillAim {
    public:
        explicit StillAim(ShottingLine& shooter);
        ~StillAim();
        StillAim(const StillAim&) = delete;
        StillAim& operator=(const StillAim&) = delete;

    private:
        ShottingLine& shooter_;
        std::unique_ptr<TraceSetup> setup_;
        const TraceSetup* outer_;
    };
    // Fires along the last traced path (the release of a showing line).
    void Fire();
    // Fires the start-slot bubble straight into an empty cell of the board, as a replay
    // verifier does. False (nothing happens) when aiming is locked or the cell is not free.
    bool FireIntoCell(int row, int column);
    // Whether the shooter may aim now (every lock open, no modal layer up); the pointer is not
    // consulted.
    bool CanAim() const;
    // Whether the round (`board` is its board) is held for a pause, the how-to-play page or a
    // dialog: no aim then, and no swap either. CanAim asks it too; a swap while a shot flies asks
    // only this.
    bool RoundIsHeld(const BubbleSystem& board) const;

    engine::Task ShotBubbleEnumerator(SingleBubble* theSingleBubble, std::vector<engine::Vec2> theLastVertexList);
    // Ends a flight still under way (the round is being replaced); the bubble is the board's.
    void CancelShot();

    // --- slot operations ---
    void SetStartShotSingleBubbleType(BubbleType theBubbleType);
    void SetChangeBubbleType(BubbleType theBubbleType);
    void SetStartBubbleChangeBubble(BubbleType theBubbleType);
    BubbleType GetStartShotSingleBubbleType() const;
    // The swap action bound to the swap button.
    void SwapSlots();

    // Landing cell of a path that ends on `targetSingleBubble` (hit point `P` after the point
    // `before`), and of one that ends on the top wall at `xTop`.
    void ChooseLandingCellOnBubble(engine::Vec2 P, engine::Vec2 before);
    void ChooseLandingCellOnTopWall(float xTop);

private:
    TraceSetup MakeTraceSetup() const;
    // PolyLine's walk, under a setup already made.
    void TracePath(const TraceSetup& setup, engine::Vec2 S, engine::Vec2 d);
    void SetLanding(int row, int column);
    const TraceSetup* heldSetup_ = nullptr;
    engine::SceneObject* CreateDot();

    engine::TaskHandle flight_;
    bool isPressOverModal_ = false;  // the pointer went down while a modal layer was up
};

}  // namespace zintra
