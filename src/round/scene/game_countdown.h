#pragma once
// The round clock: the time left as "MM:SS", the 30-second, 10-second and last-five-seconds
// announcements, the 3-2-1-Go intro, the end-of-round tips and the time bonus. One live
// instance, published in `instance`. The clock runs on game time: it stands still while the time
// scale is 0.
#include <array>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "src/round/board/bubble_system_asset.h"
#include "src/round/scene/round_context.h"
#include "src/round/scene/round_ui.h"

namespace engine {
class SceneObject;
}

namespace zintra {

// What a tip shows. The number is what TimeTipJumpAsync takes, as the scripts pass it: 3 to 10
// also show the time tip, and the intro counts down with CountThree, CountTwo, CountOne, Go.
struct TipKind {
    enum : int { Time = 0, Outspace = 1, Complete = 2, CountOne = 11, CountTwo = 12, CountThree = 13, Go = 14 };
};

// "MM:SS" of whole seconds: minutes without a leading zero from 600 seconds on.
std::string FormatClock(int wholeSeconds);

class GameCountdown : public engine::Component {
public:
    static thread_local GameCountdown* instance;
    RoundLink round;  // its peers in the round (see round_context.h)
    // Also when it never woke (an object that stayed inactive): its place must not outlive it.
    ~GameCountdown() override { round.Leave(&RoundContext::countdown, this); }
    // Points for clearing the board, added after the time bonus; the verifier awards the same.
    static constexpr int CLEAR_BOARD_SCORE = 1500;

    BubbleSystemAsset systemAsset;
    float timeCountdownNum = 0.0f;     // seconds left
    float timeCountdownMaxNum = 0.0f;  // round length
    bool countdownIsStarted = false;
    RoundText* countdownTimeTxtPro = nullptr;
    engine::SceneObject* countdownTimeRect = nullptr;
    engine::TaskHandle pulseHandle;
    engine::SceneObject* timeOverRect = nullptr;
    engine::SceneObject* outSpaceRect = nullptr;
    engine::SceneObject* gameCompleteRect = nullptr;
    engine::SceneObject* outSpaceLineObj = nullptr;
    engine::SceneObject* timeTipRect = nullptr;       // with a RoundText
    engine::SceneObject* startCountdownRect = nullptr;  // with a RoundText
    engine::SceneObject* startGoRect = nullptr;
    int jumpCountdownNum = 0;
    std::array<Rgba, 2> countdownTimeColorArray{Rgba{255, 255, 255, 255}, Rgba{255, 64, 64, 255}};
    // The intro task, while it runs (so a caller can wait for the go sign to finish).
    engine::TaskHandle introHandle;
    // The development intro key (F12); off in shipped builds.
    bool isIntroKeyEnabled = true;
    // Set by a headless replay check, which sets `timeCountdownNum` itself from the record:
    // while held, the clock does not count down by frame time (everything else runs as usual).
    bool isClockHeld = false;

    void Awake() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
        round.Leave(&RoundContext::countdown, this);
    }
    void Start() override;
    void Update() override;

    void StartCountDown();
    void BeginGameCountdown();
    void BeginCountDown();
    void StopCountdown();
    std::string TimeFloatToString(float theTime);
    int GetTimeScore() const;
    void AddTimeScore();
    void ShowTimeTip(int timeLeft);
    void ShowCompleteTip();
    void ShowOutspaceTip();
    void RestartGame();
    void StartTimeCountdownJump();
    engine::TaskHandle DelayAction(float theTime, std::function<void()> action);
    engine::TaskHandle TimeTipJumpAsync(int timeLeft, int outspaceOrComplete);
    bool IsIntroRunning() const;
    // Drops a time bonus still waiting from a round that is being replaced.
    void CancelPendingEnd();

private:
    engine::Task TimeTipJump(int timeLeft, int outspaceOrComplete);
    engine::Task TimeCountdownJump();
    engine::Task StartGameCountdown();
    // The announcements due at `theTime` seconds left; the whole seconds the clock shows.
    int ClockSecondsFor(float theTime);
    // Puts "MM:SS" of `wholeSeconds` on the clock label. The text is only formatted again when
    // the shown second changes: the clock is set every frame but changes once a second.
    void ShowClock(int wholeSeconds);

    engine::TaskHandle pendingEnd_;
    int clockSeconds_ = 0;
    std::string clockText_ = FormatClock(0);
};

}  // namespace zintra
