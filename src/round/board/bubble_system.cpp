// The board model and the round's lifecycle: grid geometry, neighbours, the pool, the board
// string, the scripts' operations and callbacks, the out-line and end-of-shot checks.
#include "src/round/board/bubble_system.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/modal_layer.h"
#include "src/round/board/single_bubble.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_ui.h"
#include "src/round/scene/score_system.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra {

thread_local BubbleSystem* BubbleSystem::instance = nullptr;

void BubbleSystem::CopySettings() {
    bubbleTypeAmount = systemAsset.bubbleTypeAmount;
    maxRowCount = std::max(1, systemAsset.maxRowCount);
    halfCircleProbability = systemAsset.halfCircleProbability;
    boomBallProbability = systemAsset.boomBallProbability;
    rainbowBallProbability = systemAsset.rainbowBallProbability;
    lifeNum = systemAsset.lifeNum;
}

void BubbleSystem::AllocateGrid() {
    allSingleBubbles.assign(static_cast<std::size_t>(maxRowCount), BubbleRow{});
}

void BubbleSystem::Awake() {
    CopySettings();
    SetTranslateBubbleArrayDic();
    instance = this;
}

void BubbleSystem::OnEnable() {
    world().time.targetFrameRate = 60;
    isGeneratePositionChange = false;
    AllocateGrid();
    isGameOver = true;
    isPauseGame = 0;
    world().time.timeScale = 1.0f;
    for (RoundCanvas* canvas : gameCanvasArray)
        if (canvas) canvas->sceneObject().SetActive(false);
    // Attached once: a re-enabled board must not answer a press twice.
    if (pauseGameBtn && !handlersAttached_) pauseGameBtn->onClick.push_back([this] { InvokePauseButton(); });
    if (howToPlayBtn && !handlersAttached_)
        howToPlayBtn->onClick.push_back([this] {
            if (howToPlayAction) howToPlayAction();
        });
    handlersAttached_ = true;
}

void BubbleSystem::Update() {
    if (isRestartKeyEnabled && world().input.GetKeyDown(engine::KeyCode::F1)) RestartGame();
}

void BubbleSystem::LateUpdate() {
    if (engine::ModalLayer::IsUp(world())) {
        if (isGameOver) return;
        // Also when the scripts paused first (their pause dialog): the round stays paused only
        // as long as some dialog is up, so a dialog that replaced theirs cannot leave it stuck.
        if (isPauseGame == 0) isPauseGame = 1;
        world().time.timeScale = 0.0f;
        isPausedByModal = true;
    } else if (isPausedByModal) {
        isPausedByModal = false;
        // Whatever the dialog was, it is gone: the help it may have been is no longer showing.
        isHowToPlay = false;
        BackGame();
    }
}

void BubbleSystem::OnApplicationFocus(bool focus) {
    if (focus) {
        shouldPauseGame = false;
        return;
    }
    if (round.countdown() && round.countdown()->countdownIsStarted) {
        if (pauseGameAction) pauseGameAction();
    } else {
        shouldPauseGame = true;
    }
}

void BubbleSystem::InvokePauseButton() {
    if (isPauseGame != 0) {
        BackGame();
    } else if (pauseGameAction) {
        pauseGameAction();
    }
}

// --- geometry -----------------------------------------------------------------------------

engine::Vec2 BubbleSystem::GetAnchoredPosition(const BubbleLocation& loc) const {
    int r = loc[0], c = loc[1];
    float x = static_cast<float>(IsRightSetRow(r) ? 100 * c - 475 : 100 * c - 525);
    float y = static_cast<float>(50 * r) * -1.7320508f - 50.0f;
    return {x, y};
}

void BubbleSystem::ResetAllSingleBubblePosition() {
    isGeneratePositionChange = !isGeneratePositionChange;
    PlaceAllBubbles();
}

void BubbleSystem::PlaceAllBubbles() {
    for (int r = 0; r < static_cast<int>(allSingleBubbles.size()); ++r)
        for (int c = 0; c < kColumnCount; ++c)
            if (SingleBubble* b = allSingleBubbles[r][c]) b->SetAnchoredPosition(GetAnchoredPosition({r, c}));
}

void BubbleSystem::AddExistSingleBubble(std::vector<SingleBubble*>& list, int x, int y) const {
    if (DetectIsExist(x, y)) list.push_back(allSingleBubbles[x][y]);
}

namespace {
// A place per kind that a board can hold (one colour 0 to 6, rainbow, bomb, or an ordered pair
// of colours), or -1 for anything else.
constexpr std::size_t kKindSlots = 9 + 7 * 7;
inline int KindSlot(const BubbleTypeArray& kind) {
    const auto colour = [](BubbleType t) { return static_cast<unsigned>(ToInt(t)) <= 6 ? ToInt(t) : -1; };
    if (kind.size() == 1) {
        const BubbleType t = kind[0];
        if (t == BubbleType::rainbow) return 7;
        if (t == BubbleType::boom) return 8;
        return colour(t);
    }
    if (kind.size() == 2) {
        const int a = colour(kind[0]), b = colour(kind[1]);
        if (a >= 0 && b >= 0) return 9 + 7 * a + b;
    }
    return -1;
}

// The code map's key of each slot's kind, made once: a save then builds no key for them.
const std::array<std::string, kKindSlots>& SlotKeys() {
    static const std::array<std::string, kKindSlots> keys = [] {
        std::array<std::string, kKindSlots> built;
        for (int c = 0; c <= 6; ++c) built[static_cast<std::size_t>(c)] = KindKey({ToBubbleType(c)});
        built[7] = KindKey({BubbleType::rainbow});
        built[8] = KindKey({BubbleType::boom});
        for (int a = 0; a <= 6; ++a)
            for (int b = 0; b <= 6; ++b)
                built[static_cast<std::size_t>(9 + 7 * a + b)] = KindKey({ToBubbleType(a), ToBubbleType(b)});
        return built;
    }();
    return keys;
}
}  // namespace

namespace {
// A slot's code as the board string writes it: up to two characters, looked up on first use.
struct SlotCode {
    std::array<char, 2> text{};
    std::uint8_t size = 0;
    enum : std::uint8_t { Unknown, Known, Long } state = Unknown;
};
}  // namespace

void BubbleSystem::SetAllBallLocation() {
    // The code map is looked up once per kind and call, not once per bubble: nothing can change
    // it during the call, and a board holds a few kinds many times over. The string keeps its
    // buffer from save to save.
    static const std::string kEmpty = "8";
    auto lookUp = [this](const BubbleTypeArray& kind, int slot) -> const std::string& {
        auto it = translateBubbleTypeStrDic.find(slot >= 0 ? SlotKeys()[static_cast<std::size_t>(slot)] : KindKey(kind));
        return it != translateBubbleTypeStrDic.end() ? it->second : kEmpty;
    };

    // Written in place into room for two characters a cell, the longest code of the board's own
    // map. A kind without a slot or a code longer than that (a changed map) takes the appending
    // loop below instead.
    std::array<SlotCode, kKindSlots> slots{};
    std::string& text = allBallLocation;
    text.resize(allSingleBubbles.size() * kColumnCount * 2);
    char* const out = text.data();
    std::size_t n = 0;
    bool fits = true;
    for (const BubbleRow& row : allSingleBubbles) {
        // A row is written whole, or, when it holds no bubble, not at all and nothing after it.
        const std::size_t rowStart = n;
        bool any = false;
        for (const SingleBubble* b : row) {
            if (!b) {
                out[n++] = '8';
                continue;
            }
            any = true;
            const int slot = KindSlot(b->typeArray);
            if (slot < 0) {
                fits = false;
                break;
            }
            SlotCode& code = slots[static_cast<std::size_t>(slot)];
            if (code.state == SlotCode::Unknown) {
                const std::string& found = lookUp(b->typeArray, slot);
                code.state = found.size() > 2 ? SlotCode::Long : SlotCode::Known;
                code.size = static_cast<std::uint8_t>(found.size());
                std::copy_n(found.begin(), std::min<std::size_t>(found.size(), 2), code.text.begin());
            }
            if (code.state == SlotCode::Long) {
                fits = false;
                break;
            }
            // Both places written whatever the length: what lies past a shorter code is written
            // over by the next cell or cut below.
            out[n] = code.text[0];
            out[n + 1] = code.text[1];
            n += code.size;
        }
        if (!fits) break;
        if (!any) {
            n = rowStart;
            break;
        }
    }
    if (fits) {
        text.resize(n);
        return;
    }
    text.clear();
    for (const BubbleRow& row : allSingleBubbles) {
        const std::size_t rowStart = text.size();
        bool any = false;
        for (const SingleBubble* b : row) {
            if (!b) {
                text.push_back('8');
                continue;
            }
            any = true;
            text += lookUp(b->typeArray, KindSlot(b->typeArray));
        }
        if (!any) {
            text.resize(rowStart);
            break;
        }
    }
}

void BubbleSystem::SetGameVideoLocation(const BubbleLocation& loc) { shotBubbleLocation = loc[0] * kColumnCount + loc[1]; }

void BubbleSystem::SetTranslateBubbleArrayDic() { BuildCellCodeMaps(translateBubbleTypeDic, translateBubbleTypeStrDic); }

void BubbleSystem::PresentColors(std::array<bool, 100>& present, std::vector<int>& list) const {
    present.fill(false);
    int end = 0;  // one past the highest colour found: boards hold a few low ones
    for (const BubbleRow& row : allSingleBubbles)
        for (SingleBubble* b : row)
            if (b)
                for (BubbleType t : b->typeArray)
                    if (IsColor(t)) {
                        present[static_cast<std::size_t>(ToInt(t))] = true;
                        end = std::max(end, ToInt(t) + 1);
                    }
    list.clear();
    for (int t = 0; t < end; ++t)
        if (present[static_cast<std::size_t>(t)]) list.push_back(t);
}

// --- pool ---------------------------------------------------------------------------------

SingleBubble* BubbleSystem::GetBubbleFromPool() {
    if (bubblePoolRect && bubblePoolRect->childCount() > 0) {
        engine::SceneObject* o = bubblePoolRect->GetChild(0);
        o->SetParent(bubbleParentRect, false);
        o->SetActive(true);
        if (auto* b = o->GetComponent<SingleBubble>()) return b;
    }
    return SingleBubble::CloneUnder(*singleBubbleTemplate, bubbleParentRect);
}

void BubbleSystem::ReturnBubbleToPool(SingleBubble* bubble) {
    engine::SceneObject& o = bubble->sceneObject();
    o.SetParent(bubblePoolRect, false);
    bubble->SetAnchoredPosition({0.0f, 0.0f});
    o.SetActive(false);
}

// --- tasks --------------------------------------------------------------------------------

engine::TaskHandle BubbleSystem::DelayElimateTime(float theTime, std::function<void()> theAction) {
    return StartDelayed(theTime, std::move(theAction));
}

engine::TaskHandle BubbleSystem::DelayAction(float theTime, std::function<void()> action) {
    return StartDelayed(theTime, std::move(action));
}

// --- lifecycle ----------------------------------------------------------------------------

void BubbleSystem::EndGame() {
    isGameOver = true;
    if (endGameFired_) return;
    endGameFired_ = true;
    if (auto* peer = round.countdown()) peer->StopCountdown();
    if (endGameAction) endGameAction();
}

void BubbleSystem::ExitGame() {
    isPauseGame = 0;
    world().time.timeScale = 1.0f;
    if (exitGameAction) exitGameAction();
    for (RoundCanvas* canvas : gameCanvasArray)
        if (canvas) canvas->sceneObject().SetActive(false);
}

void BubbleSystem::CancelRoundActivity() {
    StopAllTasks();
    if (auto* peer = round.shooter()) peer->CancelShot();
    if (auto* peer = round.countdown()) peer->CancelPendingEnd();
    if (!bubbleParentRect) return;
    // Bubbles that are not in a cell (bursting, falling, flying) go back to the pool now, so a
    // stale animation can never pull a bubble of the new round off the board.
    std::vector<SingleBubble*> loose;
    for (std::size_t i = 0; i < bubbleParentRect->childCount(); ++i)
        if (auto* b = bubbleParentRect->GetChild(i)->GetComponent<SingleBubble>()) {
            const auto& loc = b->location;
            if (!(InGrid(loc[0], loc[1]) && allSingleBubbles[loc[0]][loc[1]] == b)) loose.push_back(b);
        }
    for (SingleBubble* b : loose) {
        b->StopAllTasks();
        b->sceneObject().SetLayer(engine::Layers::Bubble);
        if (b->allThingsObj) {
            b->allThingsObj->SetActive(true);
            b->allThingsObj->transform().localScale = {1.0f, 1.0f, 1.0f};
        }
        if (b->trailObj) b->trailObj->SetActive(false);
        b->detectNum = 0;
        ReturnBubbleToPool(b);
    }
}

void BubbleSystem::RestartGame() {
    CancelRoundActivity();
    CopySettings();
    isGeneratePositionChange = false;
    AllocateGrid();
    isGameOver = true;
    isPauseGame = 0;
    world().time.timeScale = 1.0f;
    if (bubbleParentRect) {
        while (bubbleParentRect->childCount() > 0) {
            engine::SceneObject* o = bubbleParentRect->GetChild(0);
            if (auto* b = o->GetComponent<SingleBubble>()) {
                b->detectNum = 0;
                o->SetLayer(engine::Layers::Bubble);
            }
            o->SetParent(bubblePoolRect, false);
            o->SetActive(false);
        }
    }
    if (auto* peer = round.countdown()) peer->RestartGame();
}

void BubbleSystem::PauseGame() {
    if (pauseGameAction) pauseGameAction();
}

void BubbleSystem::BackGame() {
    isPauseGame = 0;
    world().time.timeScale = 1.0f;
}

void BubbleSystem::SetLifeDot(int theLifeNum) {
    for (std::size_t i = 0; i < lifeDotImgArray.size(); ++i)
        if (RoundImage* img = lifeDotImgArray[i])
            img->sprite = lifeDotSpriteArray[static_cast<int>(i) < theLifeNum ? 0 : 1];
}

void BubbleSystem::DetectIsOutLine() {
    if (allSingleBubbles.empty()) return;
    const BubbleRow& last = allSingleBubbles[static_cast<std::size_t>(maxRowCount - 1)];
    if (std::none_of(last.begin(), last.end(), [](SingleBubble* b) { return b != nullptr; })) return;
    GameCountdown* clock = round.countdown();
    if (clock) clock->ShowOutspaceTip();
    isGameOver = true;
    isOutSpace = true;
    if (clock) clock->StopCountdown();
    if (auto* peer = round.score()) peer->gameScore = round.score()->score;
    DelayAction(3.0f, [this] { EndGame(); });
}

void BubbleSystem::DetectEndOfShot() {
    GameCountdown* clock = round.countdown();
    if ((clock && clock->countdownIsStarted) || isGameOver) return;
    isGameOver = true;
    if (isAllCleared) {
        if (clock) clock->ShowCompleteTip();
    } else if (clock && clock->jumpCountdownNum == 0) {
        clock->ShowTimeTip(0);
    }
    DelayAction(2.0f, [this] {
        if (auto* peer = round.countdown()) peer->AddTimeScore();
    });
}

int BubbleSystem::ElapsedFrames() { return instance ? instance->RoundFrames() : 0; }

int BubbleSystem::RoundFrames() const {
    GameCountdown* clock = round.countdown();
    if (!clock) return 0;
    return static_cast<int>((clock->timeCountdownMaxNum - clock->timeCountdownNum) * 60.0f);
}

}  // namespace zintra
