// Seeded generation: the round set-up, the start lines, pushed-in lines, the shooter bubbles
// drawn from the bullet seed and the shooter colour check. Nothing here is random.
#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "src/round/board/bubble_system.h"
#include "src/round/board/seed_validation.h"
#include "src/round/board/single_bubble.h"
#include "src/common/logger.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_fx.h"
#include "src/round/scene/round_ui.h"
#include "src/round/scene/score_system.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra {

// Takes the next code and moves index past it. A '0' starts a two-character code unless it is the
// last character, and offset counts those second characters, so index - offset is the number of
// codes read in this pass. With "1052" the reads give "1", "05" (index 3, offset 1, so two codes)
// and "2"; the last one sets both counters back to 0. An empty seed returns an empty code and
// leaves the counters alone.
std::string BubbleSystem::ReadCyclicCode(const std::string& seed, int& index, int& offset) const {
    if (seed.empty()) return {};
    if (index < 0 || index >= static_cast<int>(seed.size())) index = offset = 0;
    std::string code(1, seed[static_cast<std::size_t>(index)]);
    if (code[0] == '0' && index + 1 < static_cast<int>(seed.size())) {
        ++offset;
        ++index;
        code += seed[static_cast<std::size_t>(index)];
    }
    ++index;
    if (index >= static_cast<int>(seed.size())) index = offset = 0;
    return code;
}

namespace {
// A code missing from the map, or mapped to no kinds, gives err; of a two-colour code only the
// first colour counts.
BubbleType FirstTypeOf(const TranslateBubbleTypeDic& dic, const std::string& code) {
    auto it = dic.find(code);
    return it == dic.end() || it->second.empty() ? BubbleType::err : it->second.front();
}
}  // namespace

bool BubbleSystem::StartGame(const std::string& theSeedStage, const std::string& theSeedPrepare,
                             const std::string& theSeedBullet, int theColorNum) {
    // Checked before any state changes, so a refused start leaves the current round as it was.
    if (std::string problem; !ValidateRoundSeeds(theSeedStage, theSeedPrepare, theSeedBullet, theColorNum, maxRowCount,
                                                 problem)) {
        std::string message = "StartGame refused: " + problem;
        Logger::LogError(message);
        Logger::Log(message);
        return false;
    }
    // Must run while the grid still holds the old round: it tells loose bubbles from placed ones
    // by comparing them with their cells. It also stops waiting waves and delayed actions that
    // would otherwise act on the new board.
    CancelRoundActivity();

    bubbleTypeAmount = theColorNum;
    UiCamera* uiCamera = nullptr;
    if (engine::SceneObject* camObj = world().Find("UICamera")) uiCamera = camObj->GetComponent<UiCamera>();
    for (RoundCanvas* canvas : gameCanvasArray)
        if (canvas) {
            canvas->sceneObject().SetActive(true);
            canvas->worldCamera = uiCamera;
        }

    seed_stage = theSeedStage;
    seed_prepare = theSeedPrepare;
    seed_bullet = theSeedBullet;
    seed_prepare_Index = seed_bullet_Index = seed_prepare_Index_Offset = seed_bullet_Index_Offset = 0;
    isGeneratePositionChange = isHowToPlay = isAllCleared = isOutSpace = isAbandoned = shouldPauseGame = false;
    endGameFired_ = false;
    // The two set-up reads below take bullet numbers 0 and 1, so 1 is the highest number handed
    // out so far.
    bulletIndex_Max = 1;
    gameVideo.Restart(round);
    random.Seed(RoundRandom::SeedFrom(seed_stage, seed_prepare, seed_bullet, theColorNum));

    if (static_cast<int>(allSingleBubbles.size()) != maxRowCount) AllocateGrid();
    // Cells are emptied as well as pooled, because a short stage fills only the top rows and the
    // rest must read as empty.
    for (BubbleRow& row : allSingleBubbles)
        for (SingleBubble*& b : row)
            if (b) {
                ReturnBubbleToPool(b);
                b = nullptr;
            }

    ShottingLine* shooter = round.shooter();
    // The two set-up reads do not wrap: the validated bullet seed holds at least three codes.
    auto setupRead = [&] {
        std::string code = ReadCyclicCode(seed_bullet, seed_bullet_Index, seed_bullet_Index_Offset);
        return FirstTypeOf(translateBubbleTypeDic, code);
    };
    BubbleType first = setupRead();
    bulletIndex_1 = 0;
    if (shooter) shooter->SetStartShotSingleBubbleType(first);
    BubbleType second = setupRead();
    bulletIndex_2 = 1;
    if (shooter) shooter->SetChangeBubbleType(second);

    if (auto* peer = round.score()) peer->ResetAllScore();
    // Has to come before GenerateStartLine, which returns at once while the game is over; a stage
    // that reaches the bottom row sets the flag again.
    isGameOver = false;
    GenerateStartLine();
    SetLifeDot(lifeNum);
    // Runs after the start lines, since it compares the two shooter kinds with the colours now on
    // the board.
    LastTypeDetect();
    if (auto* peer = round.countdown()) peer->StartCountDown();
    if (startGameAction) startGameAction();
    // The save below writes the board string afresh when the record is this board's.
    if (!(gameVideo.round.linked() && gameVideo.round.board() == this)) {
        allBallLocation.clear();
        SetAllBallLocation();
    }
    // Lowered after StartCountDown and the start callback, whatever they did to it. Until it is
    // raised, losing focus only sets shouldPauseGame instead of calling the pause callback.
    if (auto* peer = round.countdown()) peer->countdownIsStarted = false;
    gameVideo.Save();
    return true;
}

void BubbleSystem::GenerateStartLine() {
    if (isGameOver) return;
    const std::string& seed = seed_stage;
    // Whole division: a seed with fewer characters than one row has columns places nothing.
    int rows = static_cast<int>(seed.size() / kColumnCount);
    if (rows < 1) return;
    // The board's own code map, indexed once: a stage holds a few codes many times over.
    const CellCodeIndex codes = IndexCellCodes(translateBubbleTypeDic);
    std::size_t j = 0;
    int placedRows = 0;
    for (int r = 0; r < rows && r < maxRowCount; ++r) {
        for (int c = 0; c < kColumnCount; ++c) {
            SingleBubble* b = GetBubbleFromPool();
            b->detectNum = 0;
            std::string_view code;
            // The same split as ReadCyclicCode, but j only moves forward and never wraps.
            if (j < seed.size() && seed[j] == '0' && j + 1 < seed.size()) {
                code = std::string_view(seed).substr(j, 2);
                j += 2;
            } else if (j < seed.size()) {
                code = std::string_view(seed).substr(j, 1);
                j += 1;
            }
            if (const BubbleTypeArray* kind = codes.Find(code)) b->SetBubbleTypeArray(*kind);
            allSingleBubbles[r][c] = b;
            b->SetLocation(r, c);
        }
        // Every row turns the parity over; the bubbles are placed once, below, where the last
        // turn leaves them (nothing in between reads a position).
        isGeneratePositionChange = !isGeneratePositionChange;
        ++placedRows;
        // Can only trip on the pass that fills the bottom row, which is also the loop's last.
        DetectIsOutLine();
    }
    // Not ResetAllSingleBubblePosition, which would turn the parity once more.
    if (placedRows > 0) PlaceAllBubbles();
}

// Pushes every row down by one and fills row 0 from the prepare seed, replacing colours the board
// no longer holds. The colours are collected first, so the picks depend on the board before the
// push and not on the line being built.
void BubbleSystem::GenerateSingleLine_Server() {
    if (isGameOver || allSingleBubbles.empty()) return;
    std::array<bool, 100> present{};
    std::vector<int>& L = colourList_;
    PresentColors(present, L);
    const int n = static_cast<int>(L.size());
    RoundFx::PlaySound("19");

    const int last = maxRowCount - 1;
    for (SingleBubble*& b : allSingleBubbles[static_cast<std::size_t>(last)])
        if (b) {
            ReturnBubbleToPool(b);
            b = nullptr;
        }
    // Goes from the bottom up so that each row is copied before it is overwritten. Row 0 keeps its
    // old pointers until the loop below replaces them.
    for (int r = last; r >= 1; --r)
        for (int c = 0; c < kColumnCount; ++c) {
            SingleBubble* b = allSingleBubbles[r - 1][c];
            allSingleBubbles[r][c] = b;
            if (b) b->SetLocation(r, c);
        }

    auto isPresent = [&](BubbleType t) { return IsColor(t) && present[static_cast<std::size_t>(ToInt(t))]; };
    auto pick = [&](int index) { return ToBubbleType(L[static_cast<std::size_t>(index)]); };
    BubbleTypeArray kind;  // one buffer for the whole line
    for (int c = 0; c < kColumnCount; ++c) {
        SingleBubble* b = GetBubbleFromPool();
        b->detectNum = 0;
        std::string code = ReadCyclicCode(seed_prepare, seed_prepare_Index, seed_prepare_Index_Offset);
        // Number of codes read in this pass, this one included, or 0 when the read has just
        // wrapped. It varies the replacement along the line while the same seed and board still
        // give the same result.
        const int k = seed_prepare_Index - seed_prepare_Index_Offset;
        auto it = translateBubbleTypeDic.find(code);
        if (it != translateBubbleTypeDic.end())
            kind.assign(it->second.begin(), it->second.end());
        else
            kind.assign(1, BubbleType::blue);
        // With no colour left on the board there is nothing to adjust to: the code stands.
        if (n > 0) {
            // With colours 1 and 4 on the board, a missing colour 3 at k = 3 gives (3 + 3) % 2 =
            // 0, so colour 1. Special kinds fail IsColor and stay.
            if (kind.size() == 1) {
                BubbleType t = kind[0];
                if (IsColor(t) && !isPresent(t)) kind[0] = pick((ToInt(t) + k) % n);
            } else if (kind.size() == 2) {
                int a = ToInt(kind[0]), bt = ToInt(kind[1]);
                bool pa = isPresent(kind[0]), pb = isPresent(kind[1]);
                // One colour cannot make a pair, so the bubble becomes a single-colour one.
                if (n == 1) {
                    kind = {pick(0)};
                } else if (pa && !pb) {
                    kind[1] = pick((bt + k) % n);
                } else if (!pa && pb) {
                    kind[0] = pick((a + k) % n);
                } else if (!pa && !pb) {
                    // The second index is drawn from n - 1 places and moved past the first, so the
                    // two colours differ. With n = 3, colours 5 and 6 and k = 1, i0 is 0 and i1 is
                    // 7 % 2 = 1, moved to 2.
                    int i0 = (a + k) % n;
                    int i1 = (bt + k) % (n - 1);
                    if (i1 >= i0) ++i1;
                    kind = {pick(i0), pick(i1)};
                }
            }
        }
        b->SetBubbleTypeArray(kind);
        allSingleBubbles[0][c] = b;
        b->SetLocation(0, c);
    }
    ++generateLineCount;
    // Turns the parity once for the one-row shift and places old and new bubbles together.
    ResetAllSingleBubblePosition();
    DetectIsOutLine();
}

// Makes the bubble to shoot from the current slot's kind, moves the next slot's number up and
// reads a new code for the shooter. Without a shooter the bubble is blue, but the seed still
// advances.
SingleBubble* BubbleSystem::GenerateShotSingleBubble() {
    ShottingLine* shooter = round.shooter();
    BubbleType t = shooter ? shooter->GetStartShotSingleBubbleType() : BubbleType::blue;
    SingleBubble* bubble = GetBubbleFromPool();
    oneKind_.assign(1, t);
    bubble->SetBubbleTypeArray(oneKind_);

    const int b1 = bulletIndex_1, b2 = bulletIndex_2;
    // The maximum of all three, so the next number is new whichever slot holds the higher one.
    int M = std::max({bulletIndex_Max, b1, b2});
    bulletIndex_1 = b2;
    bulletIndex_Max = M;
    bulletIndex_S = b1 % 10000;
    // Numbers are pass * 10000 + place in the seed. This must precede the read, because index 0
    // here means the coming code opens a new pass. A seed of three codes gives 0, 1, 2, 10000,
    // 10001.
    bulletIndex_2 = seed_bullet_Index != 0 ? M + 1 : M - (M % 10000) + 10000;

    std::string code = ReadCyclicCode(seed_bullet, seed_bullet_Index, seed_bullet_Index_Offset);
    if (shooter) shooter->SetStartBubbleChangeBubble(FirstTypeOf(translateBubbleTypeDic, code));
    LastTypeDetect();
    return bubble;
}

// A two-colour bubble counts for both its colours. Special kinds return false, so callers must
// accept those beforehand.
bool BubbleSystem::HoldsColour(BubbleType t) const {
    if (!IsColor(t)) return false;
    for (const BubbleRow& row : allSingleBubbles)
        for (SingleBubble* b : row)
            if (b)
                for (BubbleType u : b->typeArray)
                    if (u == t) return true;
    return false;
}

// Replaces a shooter colour that has left the board. An empty board offers no replacement, so both
// slots then stay as they are.
void BubbleSystem::LastTypeDetect() {
    ShottingLine* shooter = round.shooter();
    if (!shooter) return;
    BubbleType startType = shooter->startShotSingleBubble ? shooter->startShotSingleBubble->firstType() : BubbleType::err;
    BubbleType changeType = shooter->changeShotSingleBubble ? shooter->changeShotSingleBubble->firstType() : BubbleType::err;
    // A slot is fine with a special kind or a colour on the board. Whether a colour is on the
    // board is found by a search that stops at its first bubble; the whole colour list is made
    // only for a replacement, which most shots do not make.
    auto fine = [&](BubbleType t) { return ToInt(t) >= 100 || HoldsColour(t); };
    const bool startFine = fine(startType);
    const bool changeFine = changeType == startType ? startFine : fine(changeType);
    if (!(startFine && changeFine)) {
        std::array<bool, 100> present;
        std::vector<int>& L = colourList_;
        PresentColors(present, L);
        const int n = static_cast<int>(L.size());
        if (n > 0) {
            // With colours 0, 2 and 5 present, a missing colour 4 at bullet number 10001 gives (4
            // + 1 + 1) % 3 = 0, so colour 0. The pass number is cut off by % 10000.
            if (!startFine && IsColor(startType))
                shooter->SetStartShotSingleBubbleType(
                    ToBubbleType(L[static_cast<std::size_t>((ToInt(startType) + (bulletIndex_1 % 10000) + 1) % n)]));
            // Uses its own bullet number, so two slots with the same missing colour can get
            // different replacements.
            if (!changeFine && IsColor(changeType))
                shooter->SetChangeBubbleType(
                    ToBubbleType(L[static_cast<std::size_t>((ToInt(changeType) + (bulletIndex_2 % 10000) + 1) % n)]));
        }
    }
    // Cleared even when no slot was replaced; a caller that needs the flag up must set it after
    // this call.
    shooter->isShotting = false;
}

}  // namespace zintra
