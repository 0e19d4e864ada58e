#include "src/replay/replay_verifier.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "src/round/board/bubble_system.h"
#include "src/round/board/cell_codes.h"
#include "src/replay/aim_search.h"
#include "src/replay/headless_round.h"
#include "src/replay/shot_timing.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_fx.h"
#include "src/round/scene/round_scene.h"
#include "src/round/scene/round_ui.h"
#include "src/round/shooter/change_shot_btn.h"
#include "src/round/shooter/shooter_geometry.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra {

namespace {

// A shot that has not resolved after this much game time never will (the longest chain of a
// full board takes about a minute); it means a fault here.
constexpr double kMaxSecondsPerShot = 120.0;

std::string CellText(int cell) {
    return std::to_string(cell) + " (row " + std::to_string(cell / kColumnCount) + ", column " +
           std::to_string(cell % kColumnCount) + ")";
}

// Whether the board string is one the board could write; if not, its first character that is
// not a cell code in `error`.
bool BoardAlphabetFits(const std::string& board, std::string& error) {
    const auto& table = CellCodeTable();
    for (std::size_t i = 0; i < board.size(); ++i) {
        if (board[i] == '8') continue;
        if (board[i] == '0' && i + 1 < board.size() && table.contains(board.substr(i, 2))) {
            ++i;
            continue;
        }
        if (!table.contains(std::string(1, board[i])) || board[i] == '0') {
            error = "character " + std::to_string(i) + " is not a cell code";
            return false;
        }
    }
    return true;
}

// The straight line from the shooter to the centre of cell (row, column), which the straight
// flight flies and the least flight time is measured on.
struct StraightLine {
    engine::Vec2 start, K;
    bool edge = false;  // an edge column, where a path into the cell ends on its centre
    float pitch = 0.0f, distance = 0.0f;
};

StraightLine StraightLineInto(const ShottingLine& shooter, const BubbleSystem& board, int row, int column) {
    StraightLine line;
    line.start = shooter.startShotPosition;
    line.K = board.GetAnchoredPosition({row, column});
    line.edge = column == 0 || column == BubbleSystem::kColumnCount - 1;
    line.pitch = GridPitch(board);
    line.distance = engine::Vec2::Distance(line.start, line.K);
    return line;
}

// Fires the start slot along `line` into cell (row, column), ending a pitch and a half of the
// grid short of the cell's centre: the flight stops a little shorter still and lands the bubble
// in the cell. A real path into the cell is at least that long: it ends where the bubble touches
// a neighbour of the cell, within two pitches of it, or, in an edge column, on the cell's centre
// itself. False when the shooter cannot fire.
bool FlyStraightInto(ShottingLine& shooter, BubbleSystem& board, int row, int column, const StraightLine& line) {
    if (!shooter.CanAim() || !board.InGrid(row, column) || board.DetectIsExist(row, column)) return false;
    const float shortBy = line.edge ? 0.0f : std::min(1.5f * line.pitch, line.distance - 1.0f);
    const engine::Vec2 u = (line.K - line.start).Normalized();
    shooter.shottingLinePositionList = {line.start, line.start + u * (line.distance - shortBy)};
    shooter.targetSingleBubble = nullptr;
    shooter.finalShotLocation = {row, column};
    shooter.hasFinalShotLocation = true;
    shooter.Fire();
    return shooter.isShotting;
}

// The least game time any flight from the shooter along `line` into its cell takes: it flies at
// the shot's speed, and no path into the cell ends nearer the shooter than the line's point two
// pitches short of the cell's centre (where a bubble touching a neighbour of the cell stops),
// or, in an edge column, than the centre itself.
double StraightFlightSeconds(const StraightLine& line) {
    const double pitch = line.pitch, distance = line.distance;
    return std::max(0.0, line.edge ? distance : distance - 2.0 * pitch) / kShotSpeed;
}

// Fires along aim `v` as a release of its showing line does, when its trace lands in cell
// (row, column). False when it does not, or the shooter cannot fire.
bool FlyAlong(ShottingLine& shooter, engine::Vec2 v, int row, int column) {
    if (!shooter.CanAim() || !shooter.TraceAim(v) || shooter.finalShotLocation[0] != row ||
        shooter.finalShotLocation[1] != column)
        return false;
    shooter.Fire();
    return shooter.isShotting;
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
    j["thinkTime"] = {{"min", thinkTime.min}, {"median", thinkTime.median}, {"max", thinkTime.max}};
    j["leastFrames"] = leastFrames;
    j["provenFrames"] = provenFrames;
    auto windows = nlohmann::ordered_json::array();
    for (double w : aimWindows) windows.push_back(w < 0.0 ? nlohmann::ordered_json() : nlohmann::ordered_json(w));
    j["aimWindows"] = std::move(windows);
    auto flagged = [](const std::vector<FlaggedAction>& list, bool withReason, const std::vector<double>* windows) {
        auto out = nlohmann::ordered_json::array();
        for (const FlaggedAction& f : list) {
            nlohmann::ordered_json e;
            e["action"] = f.action;
            e["points"] = f.points;
            if (withReason) e["reason"] = f.reason;
            if (windows && f.action < windows->size()) e["window"] = (*windows)[f.action];
            out.push_back(std::move(e));
        }
        return out;
    };
    j["unreachable"] = flagged(unreachable, true, nullptr);
    j["narrowAims"] = flagged(narrowAims, false, &aimWindows);
    j["quickShots"] = flagged(quickShots, true, nullptr);
    return j.dump();
}

// The verifier's round: the shared headless round, its clock held where each record's frames put
// it, nothing drawn, nothing stored. Its frames are the shortest a client runs, whatever rate the
// round asks the engine for: a device may run faster or slower than that, and no frame rate lets
// a shot resolve in less game time than it does here (src/replay/shot_timing.h). Kept from one
// record to the next while its layout fits.
struct ReplayVerifier::Round {
    HeadlessRound round{{.step = kFinestFrameSeconds, .storesRecord = false, .holdsClock = true, .shown = false}};
    int maxFramesPerShot = 0;

    void Build(const BubbleSystemAsset& s, const RoundSceneValues& v) {
        round.Build(s, v);
        maxFramesPerShot = static_cast<int>(kMaxSecondsPerShot * round.framesPerSecond());
    }

    bool Ready() const { return ShooterReady(round.scene()); }

    // Runs frames until the swap animation ends; its length in frames, or -1.
    int SettleSwap() { return round.SettleShooter(maxFramesPerShot); }

    // Runs frames after a shot was fired until it has been resolved and the shooter is ready
    // again, counting when each happened. False when it never settles.
    bool SettleShot(std::size_t actionsBefore, int row, int column, ShotFrames& frames) {
        const RoundScene& scene = round.scene();
        frames.resolved = frames.shotEnded = frames.landed = frames.slotsSettled = -1;
        frames.clockFrames = 0;
        for (int n = 0; n <= maxFramesPerShot; ++n) {
            if (frames.landed < 0 && scene.board->DetectIsExist(row, column)) frames.landed = n;
            if (frames.slotsSettled < 0 && !ChangeShotBtn::isChangingBubble) frames.slotsSettled = n;
            if (frames.resolved < 0 && scene.board->gameVideo.actions.size() > actionsBefore) frames.resolved = n;
            if (frames.shotEnded < 0 && frames.resolved >= 0 && !scene.shooter->isShotting) frames.shotEnded = n;
            if (frames.resolved >= 0 && Ready()) {
                frames.ready = n;
                if (frames.landed < 0) frames.landed = frames.resolved;
                if (frames.slotsSettled < 0) frames.slotsSettled = n;
                return true;
            }
            // The clock is held here; whether it would run in this frame is whether it is started.
            if (frames.resolved < 0 && scene.countdown->countdownIsStarted) ++frames.clockFrames;
            round.world().Frame();
        }
        return false;
    }
};

// What one play of a record decided where both shooter slots held the recorded bullet number:
// whether the change slot was fired (after a swap). `forced` holds the choices to take.
struct ReplayVerifier::Pass {
    std::map<std::size_t, bool> forced;
    std::vector<std::pair<std::size_t, bool>> ambiguous;  // in action order, with the choice taken
};

ReplayVerifier::ReplayVerifier() : round_(std::make_unique<Round>()) {}
ReplayVerifier::~ReplayVerifier() = default;

VerifyResult ReplayVerifier::Verify(const ReplayRecord& rec, const VerifyOptions& options) {
    Pass first;
    VerifyResult result = Play(rec, options, first);
    if (result.verdict != Verdict::Invalid || first.ambiguous.empty()) return result;

    // Try the other slot at the ambiguous actions, latest first, depth first, without the
    // search; a play that holds is then played once more with it.
    VerifyOptions quick = options;
    quick.searchReachability = false;
    std::vector<std::pair<std::size_t, bool>> decisions = first.ambiguous;
    for (int replays = 0; replays < options.maxSlotReplays; ++replays) {
        while (!decisions.empty() && decisions.back().second) decisions.pop_back();
        if (decisions.empty()) break;
        decisions.back().second = true;
        Pass pass;
        for (auto [action, swap] : decisions) pass.forced[action] = swap;
        const VerifyResult tried = Play(rec, quick, pass);
        if (tried.verdict != Verdict::Invalid) {
            Pass final;
            for (auto [action, swap] : pass.ambiguous) final.forced[action] = swap;
            return Play(rec, options, final);
        }
        decisions = pass.ambiguous;
    }
    return result;
}

// One play of a record through the verifier's round: the stages in the order they run, and
// what they carry from one action to the next. Each stage that can refuse the record returns
// false with the reason; the action's "action N: " prefix is added by the caller.
struct ReplayVerifier::Playthrough {
    Round& r;
    const ReplayRecord& rec;
    const VerifyOptions& options;
    Pass& pass;
    VerifyResult result;
    BubbleSystem* board = nullptr;
    ShottingLine* shooter = nullptr;
    GameCountdown* clock = nullptr;
    float length = 0.0f;
    int T = 0;
    int previous = 0;
    long tracesLeft = 0;
    int awarded = 0;
    std::optional<ShotFrames> previousShot;
    std::optional<engine::Vec2> foundAim;  // of the action being played: the quickest aim found
    std::vector<double> thinking;

    VerifyResult Fail(std::optional<std::size_t> action, std::string reason) {
        result.verdict = Verdict::Invalid;
        result.action = action;
        result.reason = std::move(reason);
        return result;
    }

    // The seeds, a scene that fits them, a fresh board and one frame of play before the first
    // shot.
    bool Start(std::string& error) {
        const RoundSetup& setup = rec.setup;
        if (!CheckRoundSeeds(setup, error)) return false;
        if (r.round.Fits(setup)) r.round.Adopt(setup.settings);
        else r.Build(setup.settings, setup.scene);
        RoundFx::ClearRecord();
        RoundScene& scene = r.round.scene();
        board = scene.board;
        shooter = scene.shooter;
        clock = scene.countdown;

        // A fresh board: lives and settings from the settings, as a round in a new scene has them.
        board->RestartGame();
        if (!r.round.Start(setup, error)) return false;
        clock->BeginCountDown();
        // One frame of play before the first shot, as a player has: the round's canvas is shown
        // now, so the shooter's first-frame hook (the swap button's binding) runs.
        engine::World& world = r.round.world();
        world.Frame();
        if (!r.Ready() && r.SettleSwap() < 0) {
            error = "the shooter never became ready";
            return false;
        }
        length = clock->timeCountdownMaxNum;
        T = RoundFrames(length);
        tracesLeft = std::min(options.maxTracesPerRecord,
                              options.tracesPerRecordBase +
                                  static_cast<long>(options.tracesPerRecordAction) * static_cast<long>(rec.actions.size()));
        return true;
    }

    // The round still runs, and the action's frame count follows the one before within the round.
    bool CheckFrameCount(const ReplayAction& a, std::string& error) const {
        if (board->isGameOver) {
            const char* why = board->isOutSpace     ? "a bubble reached the last row"
                              : board->isAllCleared ? "the board was cleared"
                                                    : "the time ran out";
            error = std::string("the round was already over (") + why + ")";
            return false;
        }
        if (a.elapsedFrames < 0) error = std::to_string(a.elapsedFrames) + " elapsed frames are negative";
        else if (a.elapsedFrames < previous)
            error = "elapsed frames run backwards (" + std::to_string(a.elapsedFrames) + " after " +
                    std::to_string(previous) + ")";
        else if (a.elapsedFrames > T)
            error = std::to_string(a.elapsedFrames) + " elapsed frames, beyond the round's " + std::to_string(T);
        else return true;
        return false;
    }

    // The bullet is the start slot's, or the change slot's after a swap. When both hold the
    // same number, the pass says which one was fired.
    bool LoadBullet(std::size_t i, const ReplayAction& a, ShotFrames& shot, std::string& error) {
        const int b1 = board->bulletIndex_1 % 10000, b2 = board->bulletIndex_2 % 10000;
        bool swap = a.bullet != b1;
        if (a.bullet == b1 && a.bullet == b2) {
            auto it = pass.forced.find(i);
            swap = it != pass.forced.end() && it->second;
            pass.ambiguous.push_back({i, swap});
        }
        if (!swap) return true;
        if (a.bullet != b2) {
            error = "bullet " + std::to_string(a.bullet) + " recorded, the shooter holds " + std::to_string(b1) +
                    " and " + std::to_string(b2);
            return false;
        }
        shooter->changeShotSingBubbleBtn->Tap();
        shot.swap = r.SettleSwap();
        if (shot.swap < 0 || board->bulletIndex_1 % 10000 != a.bullet) {
            error = "the shooter could not swap to bullet " + std::to_string(a.bullet);
            return false;
        }
        return true;
    }

    // The landing cell: on the board, free, and held by row 0 or a neighbour.
    bool CheckLanding(const ReplayAction& a, std::string& error) const {
        const int rows = board->maxRowCount;
        if (a.cell < 0 || a.cell >= rows * BubbleSystem::kColumnCount) {
            error = "landing cell " + std::to_string(a.cell) + " is outside the board";
            return false;
        }
        const int row = a.cell / BubbleSystem::kColumnCount, column = a.cell % BubbleSystem::kColumnCount;
        if (board->DetectIsExist(row, column)) {
            error = "landing cell " + CellText(a.cell) + " is occupied";
            return false;
        }
        bool held = row == 0;
        for (auto [nr, nc] : board->Neighbours(row, column)) held = held || board->DetectIsExist(nr, nc);
        if (!held) {
            error = "landing cell " + CellText(a.cell) + " touches no bubble";
            return false;
        }
        return true;
    }

    // Whether the search finds an aim into the cell, within what is left of the record's budget;
    // not searching counts as found. False with the flag's reason, which makes the record
    // suspicious, not invalid.
    bool SearchAim(const std::string& at, const ReplayAction& a, std::string& why) {
        result.aimWindows.push_back(-1.0);
        foundAim.reset();
        if (!options.searchReachability) return true;
        if (tracesLeft <= 0) {
            why = at + "not searched: the reachability search ran out of its budget";
            return false;
        }
        const int row = a.cell / BubbleSystem::kColumnCount, column = a.cell % BubbleSystem::kColumnCount;
        const int budget = static_cast<int>(std::min<long>(tracesLeft, options.maxTracesPerAction));
        AimSearchResult found = FindAimInto(*shooter, row, column, budget, options.pointerResolution);
        tracesLeft -= found.traces;
        result.traces += found.traces;
        if (!found.found) {
            why = at + "no aim from the shooter lands in cell " + CellText(a.cell);
            return false;
        }
        result.aimWindows.back() = found.widestWindow;
        foundAim = found.aim;
        return true;
    }

    // Fires the shot with the clock as it stood when the shot was resolved, along the quickest
    // aim found into the cell (straight into it when none was searched or found), lets the
    // board resolve it, and compares the points. Where it lands and what it does there do not
    // depend on the path that took it there.
    bool FireAndResolve(const ReplayAction& a, ShotFrames& shot, std::string& error) {
        // A shot resolved at the very end was fired while the clock still ran and saw it run
        // out in flight.
        const bool timeUp = a.elapsedFrames == T;
        const ClockSpan clockAt = ClockForElapsed(a.elapsedFrames, length);
        if (clockAt.empty) {
            error = std::to_string(a.elapsedFrames) + " elapsed frames cannot be read off the clock";
            return false;
        }
        clock->timeCountdownNum = timeUp ? length : Middle(clockAt);
        const std::size_t before = board->gameVideo.actions.size();
        // The flight is the shooter's own, so its speed, frames and landing are the round's.
        const int row = a.cell / BubbleSystem::kColumnCount, column = a.cell % BubbleSystem::kColumnCount;
        const StraightLine line = StraightLineInto(*shooter, *board, row, column);
        shot.straightSeconds = StraightFlightSeconds(line);
        const bool along = foundAim && FlyAlong(*shooter, *foundAim, row, column);
        shot.alongFoundAim = along;
        if (!along && !FlyStraightInto(*shooter, *board, row, column, line)) {
            error = "the shot could not be fired";
            return false;
        }
        if (timeUp) clock->timeCountdownNum = 0.0f;
        if (!r.SettleShot(before, row, column, shot) || board->gameVideo.actions.size() != before + 1) {
            error = "the board did not resolve the shot";
            return false;
        }
        const int computed = board->gameVideo.actions.back()[3];
        if (computed != a.points) {
            error = std::to_string(a.points) + " points recorded, " + std::to_string(computed) + " computed";
            return false;
        }
        return true;
    }

    // Time: no sooner than the shots can be played, less the clock's rounding and the frames'
    // pacing: sooner than the proven bound is impossible, sooner than the found aims allow is
    // looked at. What is left over the found-aim bound is the player's think time.
    bool JudgeTimeBound(std::size_t i, const ReplayAction& a, const ShotFrames& shot, std::string& error) {
        const ShotBound bound = LeastTimeBetween(previousShot ? &*previousShot : nullptr, shot);
        const int proven = RecordFrames(bound.provenSeconds), found = RecordFrames(bound.foundSeconds);
        const int gap = a.elapsedFrames - previous;
        result.leastFrames.push_back(found);
        result.provenFrames.push_back(proven);
        const std::string after = " frames after " +
                                  (i == 0 ? std::string("the start of play") : "action " + std::to_string(i - 1));
        constexpr int slack = kFrameTolerance + kFramePacingTolerance;
        if (gap < proven - slack) {
            error = "resolved " + std::to_string(gap) + after + ", at least " + std::to_string(proven) + " needed";
            return false;
        }
        if (gap < found - slack)
            result.quickShots.push_back({i, a.points,
                                         "action " + std::to_string(i) + ": resolved " + std::to_string(gap) + after +
                                             ", the quickest aim found into its cell needs " + std::to_string(found)});
        thinking.push_back(std::max(0, gap - found) / kRecordFramesPerSecond);
        return true;
    }

    bool PlayAction(std::size_t i, std::string& error) {
        const ReplayAction& a = rec.actions[i];
        const std::string at = "action " + std::to_string(i) + ": ";
        ShotFrames shot;
        if (!CheckFrameCount(a, error) || !LoadBullet(i, a, shot, error) || !CheckLanding(a, error)) return false;
        std::string unreachable;
        const bool reached = SearchAim(at, a, unreachable);
        if (!FireAndResolve(a, shot, error) || !JudgeTimeBound(i, a, shot, error)) return false;

        if (!reached) result.unreachable.push_back({i, a.points, unreachable});
        else if (a.points > 0 && result.aimWindows.back() >= 0.0 && result.aimWindows.back() < options.pointerResolution)
            result.narrowAims.push_back({i, a.points, {}});
        awarded += a.points;
        previous = a.elapsedFrames;
        previousShot = shot;
        return true;
    }

    // The end: the board and the time left as the last save wrote them.
    bool CheckEnd(ClockSpan& left, std::string& error) const {
        const std::string& board_text = board->gameVideo.remainBoard;
        if (rec.remainBoard != board_text) {
            if (std::string problem; !BoardAlphabetFits(rec.remainBoard, problem)) {
                error = "final board: " + problem;
                return false;
            }
            std::size_t k = 0;
            while (k < rec.remainBoard.size() && k < board_text.size() && rec.remainBoard[k] == board_text[k]) ++k;
            error = "final board: the recorded board string differs from the computed one at character " +
                    std::to_string(k);
            return false;
        }
        left = ClockForRemain(rec.remainFrames, length);
        if (!rec.actions.empty()) left = left.Intersect(ClockForElapsed(rec.actions.back().elapsedFrames, length));
        else if (rec.remainFrames != T) left = {};
        if (left.empty) {
            std::string expect = rec.actions.empty() ? "a round with no shot keeps all " + std::to_string(T)
                                                     : "not possible after the last action at " +
                                                           std::to_string(rec.actions.back().elapsedFrames) + " elapsed";
            error = "remaining frames: " + std::to_string(rec.remainFrames) + " recorded, " + expect;
            return false;
        }
        return true;
    }

    // The score: the shots' points, and the bonuses of the way the round ended. A cleared board
    // earns the time left (known to a fraction of a frame) and the clear bonus; an out-of-space
    // round and a round that ran out of time earn nothing more.
    void Score(const ClockSpan& left) {
        result.gameScore = awarded;
        if (board->isAllCleared && !board->isOutSpace) {
            result.timeBonusScore = TimeBonusRange(left);
            result.clearBoardScore = GameCountdown::CLEAR_BOARD_SCORE;
        }
        result.score = {awarded + result.timeBonusScore.min + result.clearBoardScore,
                        awarded + result.timeBonusScore.max + result.clearBoardScore};
        result.thinkTime = SummariseThinkTime(std::move(thinking));
    }

    // Suspicion: every flag, in this order, each with the actions it names.
    VerifyResult Judge() {
        std::vector<std::string> reasons;
        for (const FlaggedAction& f : result.unreachable) reasons.push_back(f.reason);
        for (const FlaggedAction& f : result.quickShots) reasons.push_back(f.reason);
        if (!result.narrowAims.empty()) {
            std::string list;
            for (const FlaggedAction& f : result.narrowAims)
                list += (list.empty() ? "" : ", ") + std::to_string(f.action) + " (" + std::to_string(f.points) +
                        " points)";
            char limit[32];
            std::snprintf(limit, sizeof limit, "%g", options.pointerResolution);
            reasons.push_back("actions " + list + ": landed only through aim windows narrower than " + limit + " rad");
        }
        if (std::string think = SuperhumanThinkReason(result.thinkTime); !think.empty()) reasons.push_back(think);
        if (reasons.empty()) {
            result.verdict = Verdict::Valid;
            return result;
        }
        result.verdict = Verdict::Suspicious;
        for (const auto* list : {&result.unreachable, &result.quickShots, &result.narrowAims})
            if (!result.action && !list->empty()) result.action = list->front().action;
        for (const std::string& why : reasons) result.reason += (result.reason.empty() ? "" : "; ") + why;
        return result;
    }
};

VerifyResult ReplayVerifier::Play(const ReplayRecord& rec, const VerifyOptions& options, Pass& pass) {
    Playthrough play{*round_, rec, options, pass};
    std::string error;
    if (!play.Start(error)) return play.Fail(std::nullopt, error);
    for (std::size_t i = 0; i < rec.actions.size(); ++i)
        if (!play.PlayAction(i, error)) return play.Fail(i, "action " + std::to_string(i) + ": " + error);
    ClockSpan left;
    if (!play.CheckEnd(left, error)) return play.Fail(std::nullopt, error);
    play.Score(left);
    return play.Judge();
}

}  // namespace zintra
