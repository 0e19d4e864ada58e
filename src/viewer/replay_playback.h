#pragma once
// Plays a submitted round again on the round's own scene, visibly: every recorded shot is aimed
// into its recorded cell and flies, bursts and drops as in play, resolving at its recorded
// frame. The round's clock follows the playback clock, which counts the record's frames (1/60 s
// of game time each): a shot is fired its flight time ahead of its frame, and the round's clock
// stands at that frame from the landing until the shot has resolved (the bursts), so the board
// writes the very record it is shown (same frames, bullets, cells and points); then it catches
// up with the playback clock. The playback clock waits at a shot's frame only while that shot
// cannot be fired yet. A shot whose aim the search cannot find lands without a flight.
//
// Controls: pause and resume, speed 0.25× to 8× (the world's time scale), and seeking to any
// shot. Seeking replays the round from its start, or from where it stands when going forward,
// at long frames without drawing or sound: the round's rules do not depend on the frame length.
// Seeking must not run inside a frame, so it is requested and carried out by ApplyPending,
// which the loop calls between frames.
//
// Playback stops before the first shot the verifier rejected or flagged (unreachable, or scoring
// only through a sub-pointer aim window); a flagged shot can then be played on (an unreachable
// one lands without a flight when no aim reaches it), a rejected one cannot. The round's pointer aiming and swap button are locked throughout.
// One per world; it owns the round scene's static instances while alive. Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/time.h"
#include "src/replay/replay_record.h"
#include "src/round/scene/round_scene.h"
#include "src/viewer/shot_checks.h"

namespace engine {
class World;
}

namespace zintra {

inline constexpr float kReplaySpeeds[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
inline constexpr int kNormalSpeedIndex = 2;

class ReplayPlayback : public engine::Component {
public:
    // Builds the round scene for the record in `world` and starts the round, paused or playing.
    // `makeClock` gives the world its normal clock back after a seek (the playback swaps in a
    // long fixed step while it seeks). The record's seeds must have been checked.
    static ReplayPlayback* Attach(engine::World& world, const ReplayRecord& record, std::vector<ShotVerdict> verdicts,
                                  std::function<std::unique_ptr<engine::Clock>()> makeClock);

    void Update() override;

    // --- controls ---
    void SetPaused(bool paused);
    void TogglePause() { SetPaused(!paused_); }
    bool paused() const { return paused_; }
    void Faster();
    void Slower();
    void SetSpeedIndex(int index);
    float speed() const { return kReplaySpeeds[speedIndex_]; }
    // Asks for the board after `shots` resolved shots, paused there; clamped to what may be
    // shown (never past a rejected shot).
    void RequestSeek(std::size_t shots);
    void RequestStep(int delta);
    // Carries out a requested seek; call between frames. Returns whether there was one.
    bool ApplyPending();
    // Seeks now (between frames only).
    void SeekTo(std::size_t shots);

    // --- state ---
    const ReplayRecord& record() const { return record_; }
    const std::vector<ShotVerdict>& verdicts() const { return verdicts_; }
    const RoundScene& scene() const { return scene_; }
    std::size_t shotsDone() const { return shotsDone_; }
    // Points the board awarded to shot i, once it has resolved.
    std::optional<int> computedPoints(std::size_t i) const;
    // Playback clock, in record frames since the round began.
    double playFrames() const { return playFrames_; }
    int roundFrames() const { return roundFrames_; }
    // The first shot playback stops before (actions().size() when none).
    std::size_t stopShot() const { return stopShot_; }
    // Playback stands at stopShot() and waits for a person.
    bool atStop() const { return atStop_; }
    // The round has ended (its end callback ran).
    bool ended() const { return ended_; }
    // Nothing more will happen without a control: ended, or waiting at a stop.
    bool finished() const { return ended_ || atStop_; }
    // The cells marked at a stop: the recorded landing cell and, for an unreachable shot, the
    // nearest reachable ones.
    int markedCell() const { return markedCell_; }
    const std::vector<int>& reachableCells() const { return reachableCells_; }

private:
    std::size_t Limit() const;
    bool ShooterReady() const;
    bool NeedsSwap(std::size_t i) const;
    void StartSwap();
    // Sets the clock for shot i's frame and fires it (with its flight when `fly`); the clock
    // stands there until the shot resolves.
    bool FireShot(std::size_t i, bool fly);
    // Finds the aim of shot i on the board as it stands and how long its flight takes, once.
    void PlanAim(std::size_t i);
    void NoteResolved();
    void Restart();
    void ArriveAtStop();
    void WriteClock();
    void ApplyTimeScale();
    // Fast frames: no drawing, no input, no sound, long steps. FastFrames runs them until
    // `done` holds (checked first) or `limit` have run.
    void BeginFast();
    void EndFast();
    void FastFrames(const std::function<bool()>& done, int limit);

    ReplayRecord record_;
    std::vector<ShotVerdict> verdicts_;
    std::function<std::unique_ptr<engine::Clock>()> makeClock_;
    RoundScene scene_;
    std::vector<std::optional<int>> computed_;
    std::size_t shotsDone_ = 0;
    std::size_t stopShot_ = 0;
    int roundFrames_ = 0;
    double playFrames_ = 0.0;
    bool inFlight_ = false;
    float pinnedClock_ = 0.0f;  // the clock the shot in flight must resolve at
    bool timeUpInFlight_ = false;
    std::optional<std::size_t> plannedShot_;
    bool aimFound_ = false;
    engine::Vec2 aim_;
    double leadFrames_ = 0.0;  // record frames the planned shot flies at least
    bool passStop_ = false;  // the person chose to play on past an unreachable shot
    bool atStop_ = false;
    bool ended_ = false;
    bool paused_ = false;
    bool fast_ = false;
    int speedIndex_ = kNormalSpeedIndex;
    std::optional<std::size_t> pendingSeek_;
    int markedCell_ = -1;
    std::vector<int> reachableCells_;
    // What a seek swaps out and puts back.
    std::function<void(engine::World&)> savedRender_, savedInput_;
    float savedFixedDelta_ = 0.0f;
};

}  // namespace zintra
