#pragma once
// The board of one round: the grid and its bubbles, seeded generation, matching and elimination,
// the drop of floating bubbles, the round's lifecycle and its replay record. One live instance,
// published in `instance`. Every field is public: the game's scripts read and write them.
//
// Grid: `maxRowCount` rows of kColumnCount (11) cells, row 0 at the top. Row r is right-set (centres from
// x = -475) when r mod 2 equals the parity flag `isGeneratePositionChange`, left-set (from -525)
// otherwise; rows are 50·√3 apart and a bubble is 100 across.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/base/math.h"
#include "src/round/board/board_grid.h"
#include "src/round/board/bubble_system_asset.h"
#include "src/round/board/bubble_type.h"
#include "src/round/board/cell_codes.h"
#include "src/round/board/game_video.h"
#include "src/round/board/single_bubble.h"
#include "src/round/scene/round_context.h"
#include "src/round/scene/round_random.h"

namespace engine {
class Canvas;
class SceneObject;
}

namespace zintra {

class RoundImage;
class RoundButton;
using RoundCanvas = engine::Canvas;  // as in src/round/scene/round_ui.h

using BubbleLocation = std::array<int, 2>;  // {row, column}
using BubbleRow = std::array<SingleBubble*, kColumnCount>;

class BubbleSystem : public engine::Component {
public:
    // The grid's width under the board's name, as its callers and the scripts read it.
    static constexpr int kColumnCount = zintra::kColumnCount;
    static thread_local BubbleSystem* instance;
    RoundLink round;  // its peers in the round (see round_context.h)
    // Also when it never woke (an object that stayed inactive): its place must not outlive it.
    ~BubbleSystem() override { round.Leave(&RoundContext::board, this); }

    // --- board model ---
    BubbleSystemAsset systemAsset;
    std::vector<BubbleRow> allSingleBubbles;
    SingleBubble* singleBubbleTemplate = nullptr;
    engine::SceneObject* bubbleParentRect = nullptr;
    engine::SceneObject* bubblePoolRect = nullptr;
    // Index = colour for 0 to 5, 6 rainbow, 7 bomb (the seventh colour has no sprite of its own).
    std::vector<std::string> bubbleSpriteArray;
    int bubbleTypeAmount = 0;
    int maxRowCount = 0;
    float halfCircleProbability = 0.0f;
    float boomBallProbability = 0.0f;
    float rainbowBallProbability = 0.0f;
    bool isGeneratePositionChange = false;
    TranslateBubbleTypeDic translateBubbleTypeDic;
    TranslateBubbleTypeStrDic translateBubbleTypeStrDic;
    std::string allBallLocation;
    int shotBubbleLocation = 0;

    // --- seeded generation ---
    std::string seed_stage;
    std::string seed_prepare;
    std::string seed_bullet;
    int seed_prepare_Index = 0;
    int seed_prepare_Index_Offset = 0;
    int seed_bullet_Index = 0;
    int seed_bullet_Index_Offset = 0;
    int bulletIndex_1 = 0;
    int bulletIndex_2 = 0;
    int bulletIndex_S = 0;
    int bulletIndex_Max = 0;
    int generateLineCount = 0;
    int generateRainbowBallCount = 0;
    int randomSeed = 0;

    // --- matching and the round ---
    int lifeNum = 0;
    int thisTimeScore = 0;
    bool isAllCleared = false;
    bool isGameOver = true;
    int isPauseGame = 0;
    bool isHowToPlay = false;
    bool isOutSpace = false;
    bool isAbandoned = false;
    bool shouldPauseGame = false;
    std::vector<RoundImage*> lifeDotImgArray;
    std::array<std::string, 2> lifeDotSpriteArray;
    std::vector<RoundCanvas*> gameCanvasArray;
    RoundButton* pauseGameBtn = nullptr;
    RoundButton* howToPlayBtn = nullptr;
    GameVideo gameVideo;
    // Cosmetic randomness (burst sounds, drift of falling bubbles), seeded by StartGame.
    RoundRandom random;
    // The development restart key (F1); off in shipped builds.
    bool isRestartKeyEnabled = true;
    // Whether every save of the replay record also writes it under "gameVideo". A headless
    // replay check turns it off: it compares the record in memory and must not overwrite the
    // player's stored one.
    bool isGameVideoStored = true;
    // Whether bubbles are moved on their way: the impact shake, the shot's flight, the shooter's
    // slots turning, a burst's growth and the fall. A headless replay check, which draws nothing,
    // turns it off. Each of these takes as many frames either way and ends where it would, and
    // nothing judged looks at a bubble while it moves: no aim is traced while a shot resolves, and
    // a falling bubble is on the Abyss layer, where no ray looks, until it is back in the pool.
    // Unshown, their frames only count time, which the scheduler does without resuming them, and
    // a fall of no bubble is not waited for at all. Read when each of them starts.
    bool isMotionShown = true;
    // The round was paused while a modal layer was up; the layer's going resumes it.
    bool isPausedByModal = false;

    // --- lifecycle ---
    void Awake() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
        round.Leave(&RoundContext::board, this);
    }
    void OnEnable() override;
    void Update() override;
    // A modal layer over a round in play (any dialog: the exit notice, a lost connection, pause,
    // help) pauses it as the pause does, and its going resumes it. After every frame's updates,
    // so a dialog shown anywhere in a frame stops the clock from the next frame on.
    void LateUpdate() override;
    void OnApplicationFocus(bool focus) override;

    // --- board model operations ---
    engine::Vec2 GetAnchoredPosition(const BubbleLocation& theBubbleLocation) const;
    void ResetAllSingleBubblePosition();
    // Inline, with the grid tests below: the board searches ask them for every neighbour.
    bool DetectIsLegal(int tempRowNum, int tempLineNum) const {
        SingleBubble* b = At(tempRowNum, tempLineNum);
        return b && b->detectNum == 0;
    }
    bool DetectIsExist(int theBubbleLocation_x, int theBubbleLocation_y) const {
        return At(theBubbleLocation_x, theBubbleLocation_y) != nullptr;
    }
    void AddExistSingleBubble(std::vector<SingleBubble*>& list, int theBubbleLocation_x, int theBubbleLocation_y) const;
    void SetAllBallLocation();
    void SetGameVideoLocation(const BubbleLocation& theBubbleLocation);
    void SetTranslateBubbleArrayDic();

    // Whether row r is right-set under the current parity flag.
    bool IsRightSetRow(int r) const { return (r & 1) == (isGeneratePositionChange ? 1 : 0); }
    // The six neighbours of (r, c) in search order: upper-left, upper-right, left, right,
    // lower-left, lower-right. Cells outside the grid are included; callers test them.
    std::array<BubbleLocation, 6> Neighbours(int r, int c) const {
        if (IsRightSetRow(r))
            return {{{r - 1, c}, {r - 1, c + 1}, {r, c - 1}, {r, c + 1}, {r + 1, c}, {r + 1, c + 1}}};
        return {{{r - 1, c - 1}, {r - 1, c}, {r, c - 1}, {r, c + 1}, {r + 1, c - 1}, {r + 1, c}}};
    }
    bool InGrid(int r, int c) const {
        return r >= 0 && c >= 0 && c < kColumnCount && r < maxRowCount &&
               static_cast<std::size_t>(r) < allSingleBubbles.size();
    }
    SingleBubble* At(int r, int c) const { return InGrid(r, c) ? allSingleBubbles[r][c] : nullptr; }

    // Pool.
    SingleBubble* GetBubbleFromPool();
    void ReturnBubbleToPool(SingleBubble* bubble);

    // --- seeded generation ---
    // Starts a round. Seeds that the generation rules cannot read are refused: nothing changes,
    // the reason is logged, and the result is false.
    bool StartGame(const std::string& theSeedStage, const std::string& theSeedPrepare,
                   const std::string& theSeedBullet, int theColorNum);
    void GenerateStartLine();
    void GenerateSingleLine_Server();
    SingleBubble* GenerateShotSingleBubble();
    void LastTypeDetect();

    // --- matching and elimination ---
    bool DetectCanEliminate(SingleBubble* theSingleBubble, float delayTime);
    // One wave of a chain: bursts the listed bubbles that are still in their cells and starts the
    // next wave 0.1 s later, or, when the chain ends, the drop rule.
    void EliminateBubbles(const std::vector<SingleBubble*>& theSingleBubbleList, const BubbleTypeArray& theBubbleTypeArray,
                          int eliminateBubbleCount, bool isSecondBoom);
    // Inline: the matching searches ask it for every neighbour.
    static bool DetectTypeIsSame(const BubbleTypeArray& theBubbleType_1, const BubbleTypeArray& theBubbleType_2) {
        const BubbleTypeArray &a = theBubbleType_1, &b = theBubbleType_2;
        if ((!a.empty() && a[0] == BubbleType::rainbow) || (!b.empty() && b[0] == BubbleType::rainbow)) return true;
        for (BubbleType x : a)
            for (BubbleType y : b)
                if (x == y) return true;
        return false;
    }
    // Points of the n-th bubble of a chain (n from 1), with the bomb-shot tenth on top.
    static int ChainPoints(int n, bool isBoomShot);
    engine::TaskHandle DelayElimateTime(float theTime, std::function<void()> theAction);
    engine::TaskHandle DelayAction(float theTime, std::function<void()> action);
    void DetectIsCommissionClear();

    // --- drop and shake ---
    void ShotBubbleShake(int theBubbleLocation_x, int theBubbleLocation_y, engine::Vec2 theShotDirection);
    void DetectDropBubble();

    // --- lifecycle and replay ---
    // Ends the round and runs the end callback, at most once per round.
    void EndGame();
    void ExitGame();
    void RestartGame();
    void PauseGame();
    void BackGame();
    void SetStartGameAction(std::function<void()> action) { startGameAction = std::move(action); }
    void SetEndGameAction(std::function<void()> action) { endGameAction = std::move(action); }
    void SetExitGameAction(std::function<void()> action) { exitGameAction = std::move(action); }
    void SetPauseGameAction(std::function<void()> action) { pauseGameAction = std::move(action); }
    void SetHowToPlayAction(std::function<void()> action) { howToPlayAction = std::move(action); }
    void SetLifeDot(int theLifeNum);
    void DetectIsOutLine();
    // Run at the end of every shot: ends the round when the clock has stopped meanwhile.
    void DetectEndOfShot();
    // (timeCountdownMaxNum - timeCountdownNum) × 60 of the clock, truncated. The static form is
    // the scripts' (the live board's clock); the round's own code asks its board.
    static int ElapsedFrames();
    int RoundFrames() const;

    // Present-colour list L: the colours (0 to 99) on the board, ascending, into `list`.
    void PresentColors(std::array<bool, 100>& present, std::vector<int>& list) const;
    // Whether colour t (0 to 99) is on the board; false for any other value.
    bool HoldsColour(BubbleType t) const;

private:
    // A chain's wave waiting for its turn: the bubbles it bursts and the kind their neighbours are
    // matched against. Its buffers go back to `spareWaves_` when it has run, for the next wave.
    struct ChainWave {
        std::vector<SingleBubble*> bubbles;
        BubbleTypeArray kind;
    };
    ChainWave TakeWave();
    void KeepWave(ChainWave&& wave);
    // Runs the wave `delay` seconds after it is started, as a delayed action would.
    engine::Task WaveAfter(float delay, ChainWave wave, int count, bool isSecondBoom);

    // The six neighbours of a landing cell that hold a bubble, and the ring beyond them held by one.
    void GatherShakeRings(int x, int y, std::vector<SingleBubble*>& inner, std::vector<SingleBubble*>& outer) const;
    engine::Task ShakeBubble(SingleBubble* theBubble, std::vector<SingleBubble*> tempSingleBubbleList_1,
                             std::vector<SingleBubble*> tempSingleBubbleList_2, engine::Vec2 theShotDirection);
    engine::Task DropBubbleEnumerator(std::vector<SingleBubble*> theSingleBubbleList);
    // Puts every bubble in a cell where its cell is under the current parity.
    void PlaceAllBubbles();
    void CopySettings();
    void AllocateGrid();
    // Stops what is left of the previous round's shot (shake, chain, drops, bursts, flight,
    // pending end) and puts every bubble that is not in a cell back into the pool.
    void CancelRoundActivity();
    void InvokePauseButton();
    std::string ReadCyclicCode(const std::string& seed, int& index, int& offset) const;

    std::function<void()> startGameAction;
    std::function<void()> endGameAction;
    // Set when the end callback has run for this round: a round ends once, however many of its
    // ends (time bonus, out line) were scheduled.
    bool endGameFired_ = false;
    std::function<void()> exitGameAction;
    std::function<void()> pauseGameAction;
    std::function<void()> howToPlayAction;
    bool handlersAttached_ = false;

    // Buffers kept from call to call: the rules run these on every shot.
    std::vector<ChainWave> spareWaves_;
    std::vector<SingleBubble*> group_;       // the bubbles a landed shot matches
    std::vector<SingleBubble*> gridCopy_;    // the grid inside a border of empty cells (the drop rule)
    std::vector<int> reached_;               // cells of gridCopy_ that hang from row 0
    std::vector<int> colourList_;            // a present-colour list
    BubbleTypeArray oneKind_;                // a one-type kind handed to a bubble
};

}  // namespace zintra
