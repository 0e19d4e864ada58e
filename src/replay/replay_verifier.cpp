#include "src/replay/replay_verifier.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "src/board/bubble_system.h"
#include "src/board/cell_codes.h"
#include "src/board/seed_validation.h"
#include "src/replay/aim_search.h"
#include "src/round/game_countdown.h"
#include "src/round/round_fx.h"
#include "src/round/round_scene.h"
#include "src/round/round_ui.h"
#include "src/round/score_system.h"
#include "src/shooter/change_shot_btn.h"
#include "src/shooter/shotting_line.h"

namespace zintra {

namespace {

// Frames of the verifier's world. Every wait of the round (chain waves 0.1 s apart, the shake,
// the slot animations, the 2.83 s fall) ends within one frame of this length, and no rule
// depends on the frame length, so a shot resolves in a handful of frames.
constexpr double kStep = 3.0;
// A shot that has not resolved after this many frames never will; it means a fault here.
constexpr int kMaxFramesPerShot = 2000;

bool SameSetup(const BubbleSystemAsset& a, const BubbleSystemAsset& b, const RoundSceneValues& x,
               const RoundSceneValues& y) {
    return a.bubbleTypeAmount == b.bubbleTypeAmount && a.maxRowCount == b.maxRowCount && a.lifeNum == b.lifeNum &&
           a.timeCountdownMaxNum == b.timeCountdownMaxNum && x.borderNum_left == y.borderNum_left &&
           x.borderNum_right == y.borderNum_right && x.borderNum_up == y.borderNum_up &&
           x.startShotPosition.x == y.startShotPosition.x && x.startShotPosition.y == y.startShotPosition.y;
}

std::string CellText(int cell) {
    return std::to_string(cell) + " (row " + std::to_string(cell / 11) + ", column " + std::to_string(cell % 11) + ")";
}

// Why the board string is not one the board could write: its first character that is not a
// cell code, or none.
std::optional<std::string> BoardAlphabetProblem(const std::string& board) {
    const auto& table = CellCodeTable();
    for (std::size_t i = 0; i < board.size(); ++i) {
        if (board[i] == '8') continue;
        if (board[i] == '0' && i + 1 < board.size() && table.contains(board.substr(i, 2))) {
            ++i;
            continue;
        }
        if (!table.contains(std::string(1, board[i])) || board[i] == '0')
            return "character " + std::to_string(i) + " is not a cell code";
    }
    return std::nullopt;
}

}  // namespace

const char* VerdictName(Verdict v) {
    switch (v) {
        case Verdict::Valid: return "valid";
        case Verdict::Suspicious: return "suspicious";
        case Verdict::Invalid: return "invalid";
    }
    return "invalid";
}

std::string VerifyResult::ToJson() const {
    nlohmann::ordered_json j;
    j["verdict"] = VerdictName(verdict);
    j["score"] = {score.min, score.max};
    j["gameScore"] = gameScore;
    j["timeBonusScore"] = {timeBonusScore.min, timeBonusScore.max};
    j["clearBoardScore"] = clearBoardScore;
    j["action"] = action ? nlohmann::ordered_json(*action) : nlohmann::ordered_json();
    j["reason"] = reason;
    return j.dump();
}

struct ReplayVerifier::Round {
    std::unique_ptr<engine::World> world;
    RoundScene scene;
    BubbleSystemAsset settings;
    RoundSceneValues values;

    bool Owns() const {
        return world && BubbleSystem::instance == scene.board && ShottingLine::instance == scene.shooter &&
               GameCountdown::instance == scene.countdown && ChangeShotBtn::instance == scene.changeShotBtn;
    }

    void Build(const BubbleSystemAsset& s, const RoundSceneValues& v) {
        scene = {};
        world.reset();
        world = std::make_unique<engine::World>();
        world->SetClock(std::make_unique<engine::FixedStepClock>(kStep));
        // Nothing of the round runs on physics steps; a long frame would otherwise run eight.
        world->time.fixedDeltaTime = 0.0f;
        settings = s;
        values = v;
        scene = BuildRoundScene(*world, s, v);
        scene.board->isRestartKeyEnabled = false;
        scene.countdown->isIntroKeyEnabled = false;
        scene.countdown->isClockHeld = true;
        scene.board->isGameVideoStored = false;
        scene.score->isSavedScoreStored = false;
    }

    // Runs frames until the shot in hand has been resolved and the shooter is ready again.
    bool Settle() {
        for (int i = 0; i < kMaxFramesPerShot; ++i) {
            if (!scene.shooter->isShotting && !ChangeShotBtn::isChangingBubble) return true;
            world->Frame();
        }
        return false;
    }
};

ReplayVerifier::ReplayVerifier() : round_(std::make_unique<Round>()) {}
ReplayVerifier::~ReplayVerifier() = default;

VerifyResult ReplayVerifier::Verify(const ReplayRecord& rec, const VerifyOptions& options) {
    VerifyResult result;
    const RoundSetup& setup = rec.setup;
    auto fail = [&](std::optional<std::size_t> action, std::string reason) {
        result.verdict = Verdict::Invalid;
        result.action = action;
        result.reason = std::move(reason);
        return result;
    };
    if (auto problem =
            ValidateRoundSeeds(setup.stage, setup.prepare, setup.bullet, setup.colors, setup.settings.maxRowCount))
        return fail(std::nullopt, "malformed seeds: " + problem->Message());

    Round& r = *round_;
    if (!r.Owns() || !SameSetup(r.settings, setup.settings, r.values, setup.scene)) r.Build(setup.settings, setup.scene);
    RoundFx::ClearRecord();
    BubbleSystem* board = r.scene.board;
    ShottingLine* shooter = r.scene.shooter;
    GameCountdown* clock = r.scene.countdown;

    // A fresh board: lives and settings from the settings, as a round in a new scene has them.
    board->RestartGame();
    if (!board->StartGame(setup.stage, setup.prepare, setup.bullet, setup.colors))
        return fail(std::nullopt, "the round could not start from its seeds");
    clock->BeginCountDown();
    // One frame of play before the first shot, as a player has: the round's canvas is shown
    // now, so the shooter's first-frame hook (the swap button's binding) runs.
    r.world->Frame();

    const float length = clock->timeCountdownMaxNum;
    const int T = RoundFrames(length);
    int previous = 0;
    long tracesLeft = options.maxTracesPerRecord;
    std::optional<std::size_t> unreachable;
    std::string unreachableReason;
    int awarded = 0;

    for (std::size_t i = 0; i < rec.actions.size(); ++i) {
        const ReplayAction& a = rec.actions[i];
        const std::string at = "action " + std::to_string(i) + ": ";
        if (board->isGameOver) {
            const char* why = board->isOutSpace     ? "a bubble reached the last row"
                              : board->isAllCleared ? "the board was cleared"
                                                    : "the time ran out";
            return fail(i, at + "the round was already over (" + why + ")");
        }
        if (a.elapsedFrames < 0) return fail(i, at + std::to_string(a.elapsedFrames) + " elapsed frames are negative");
        if (a.elapsedFrames < previous)
            return fail(i, at + "elapsed frames run backwards (" + std::to_string(a.elapsedFrames) + " after " +
                               std::to_string(previous) + ")");
        if (a.elapsedFrames > T)
            return fail(i, at + std::to_string(a.elapsedFrames) + " elapsed frames, beyond the round's " +
                               std::to_string(T));

        // The bullet is the start slot's, or the change slot's after a swap.
        const int b1 = board->bulletIndex_1 % 10000, b2 = board->bulletIndex_2 % 10000;
        if (a.bullet != b1) {
            if (a.bullet != b2)
                return fail(i, at + "bullet " + std::to_string(a.bullet) + " recorded, the shooter holds " +
                                   std::to_string(b1) + " and " + std::to_string(b2));
            RoundButton* swap = shooter->changeShotSingBubbleBtn;
            swap->PointerDown();
            swap->PointerUp();
            swap->Click();
            if (!r.Settle() || board->bulletIndex_1 % 10000 != a.bullet)
                return fail(i, at + "the shooter could not swap to bullet " + std::to_string(a.bullet));
        }

        // The landing cell: on the board, free, and held by row 0 or a neighbour.
        const int rows = board->maxRowCount;
        if (a.cell < 0 || a.cell >= rows * BubbleSystem::kColumnCount)
            return fail(i, at + "landing cell " + std::to_string(a.cell) + " is outside the board");
        const int row = a.cell / BubbleSystem::kColumnCount, column = a.cell % BubbleSystem::kColumnCount;
        if (board->DetectIsExist(row, column)) return fail(i, at + "landing cell " + CellText(a.cell) + " is occupied");
        bool held = row == 0;
        for (auto [nr, nc] : board->Neighbours(row, column)) held = held || board->DetectIsExist(nr, nc);
        if (!held) return fail(i, at + "landing cell " + CellText(a.cell) + " touches no bubble");

        if (options.searchReachability && !unreachable) {
            if (tracesLeft <= 0) {
                unreachable = i;
                unreachableReason = at + "not searched: the reachability search ran out of its budget";
            } else {
                const int budget = static_cast<int>(std::min<long>(tracesLeft, options.maxTracesPerAction));
                AimSearchResult found = FindAimInto(*shooter, row, column, budget);
                tracesLeft -= found.traces;
                result.traces += found.traces;
                if (!found.found) {
                    unreachable = i;
                    unreachableReason = at + "no aim from the shooter lands in cell " + CellText(a.cell);
                }
            }
        }

        // The clock as it stood when the shot was resolved. A shot resolved at the very end
        // was fired while the clock still ran and saw it run out in flight.
        const bool timeUp = a.elapsedFrames == T;
        const ClockSpan clockAt = ClockForElapsed(a.elapsedFrames, length);
        if (clockAt.empty)
            return fail(i, at + std::to_string(a.elapsedFrames) + " elapsed frames cannot be read off the clock");
        clock->timeCountdownNum = timeUp ? length : Middle(clockAt);
        const std::size_t before = board->gameVideo.actions.size();
        if (!shooter->FireIntoCell(row, column)) return fail(i, at + "the shot could not be fired");
        if (timeUp) clock->timeCountdownNum = 0.0f;
        if (!r.Settle() || board->gameVideo.actions.size() != before + 1)
            return fail(i, at + "the board did not resolve the shot");

        const auto& computed = board->gameVideo.actions.back();
        if (computed[3] != a.points)
            return fail(i, at + std::to_string(a.points) + " points recorded, " + std::to_string(computed[3]) +
                               " computed");
        awarded += computed[3];
        previous = a.elapsedFrames;
    }

    // The end: the board and the time left as the last save wrote them.
    const std::string& board_text = board->gameVideo.remainBoard;
    if (rec.remainBoard != board_text) {
        if (auto problem = BoardAlphabetProblem(rec.remainBoard))
            return fail(std::nullopt, "final board: " + *problem);
        std::size_t k = 0;
        while (k < rec.remainBoard.size() && k < board_text.size() && rec.remainBoard[k] == board_text[k]) ++k;
        return fail(std::nullopt, "final board: the recorded board string differs from the computed one at character " +
                                      std::to_string(k));
    }
    ClockSpan left = ClockForRemain(rec.remainFrames, length);
    if (!rec.actions.empty()) left = left.Intersect(ClockForElapsed(rec.actions.back().elapsedFrames, length));
    else if (rec.remainFrames != T) left = {};
    if (left.empty) {
        std::string expect = rec.actions.empty() ? "a round with no shot keeps all " + std::to_string(T)
                                                 : "not possible after the last action at " +
                                                       std::to_string(rec.actions.back().elapsedFrames) + " elapsed";
        return fail(std::nullopt, "remaining frames: " + std::to_string(rec.remainFrames) + " recorded, " + expect);
    }

    // The score: the shots' points, and the bonuses of the way the round ended. A cleared board
    // earns the time left (known to a fraction of a frame) and the clear bonus; an out-of-space round and
    // a round that ran out of time earn nothing more.
    result.gameScore = awarded;
    if (board->isAllCleared && !board->isOutSpace) {
        result.timeBonusScore = TimeBonusRange(left);
        result.clearBoardScore = GameCountdown::CLEAR_BOARD_SCORE;
    }
    result.score = {awarded + result.timeBonusScore.min + result.clearBoardScore,
                    awarded + result.timeBonusScore.max + result.clearBoardScore};
    if (unreachable) {
        result.verdict = Verdict::Suspicious;
        result.action = unreachable;
        result.reason = unreachableReason;
    } else {
        result.verdict = Verdict::Valid;
    }
    return result;
}

}  // namespace zintra
