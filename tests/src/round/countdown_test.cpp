#include <gtest/gtest.h>

#include "tests/src/round/round_fixture.h"

namespace zintra::test {
namespace {

using Countdown = RoundFixture;

TEST(ClockText, MinutesAndSeconds) {
    struct Case {
        int t;
        const char* text;
    } cases[] = {{125, "02:05"}, {30, "00:30"}, {600, "10:00"}, {0, "00:00"}, {599, "09:59"}, {6000, "100:00"}, {-3, "00:00"}};
    for (const Case& k : cases) EXPECT_EQ(FormatClock(k.t), k.text) << k.t;
}

TEST_F(Countdown, AnnouncementsFireOncePerRound) {
    BubbleSystemAsset asset;
    asset.timeCountdownMaxNum = 40.0f;
    Build(asset);
    Start(Row('1'));
    EXPECT_EQ(clock->jumpCountdownNum, 40);
    Seconds(9.5);
    EXPECT_EQ(clock->countdownTimeTxtPro->text, "00:30");
    EXPECT_EQ(clock->jumpCountdownNum, 30);
    EXPECT_EQ(clock->countdownTimeTxtPro->color, clock->countdownTimeColorArray[1]);
    EXPECT_TRUE(clock->timeTipRect->activeSelf());
    EXPECT_EQ(clock->timeTipRect->GetComponentInChildren<RoundText>(true)->text, "30s Left");
    EXPECT_TRUE(RoundFx::record().vibrations.empty());
    Seconds(20);  // 10.5 s left
    EXPECT_EQ(clock->jumpCountdownNum, 10);
    EXPECT_EQ(RoundFx::record().vibrations, std::vector<int>{1000});
    EXPECT_EQ(clock->timeTipRect->GetComponentInChildren<RoundText>(true)->text, "10s Left");
    Seconds(5);  // 5.5 s left: the first pulse at 5
    EXPECT_EQ(clock->jumpCountdownNum, 5);
    Seconds(5.6);
    EXPECT_EQ(clock->jumpCountdownNum, 0);
    EXPECT_EQ(RoundFx::record().vibrations, (std::vector<int>{1000, 1000}));  // 10 s and time over
    EXPECT_EQ(CountSounds("02"), 1);
}

// The clock's text is kept between frames; whatever happens to the label, each frame leaves the
// time left on it, and a held clock that is set by hand (as the replay check sets it) shows the
// new value at once.
TEST_F(Countdown, TheClockLabelAlwaysShowsTheTimeLeft) {
    Start(Row('1'));
    RoundText* label = clock->countdownTimeTxtPro;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "02:00");  // shown at the start, before the first frame
    clock->isClockHeld = true;
    struct Case {
        float left;
        const char* text;
    } cases[] = {{119.9f, "01:59"}, {119.2f, "01:59"}, {59.0f, "00:59"}, {59.0f, "00:59"}, {0.5f, "00:00"}, {61.0f, "01:01"}};
    for (const Case& k : cases) {
        clock->timeCountdownNum = k.left;
        Frames(1);
        EXPECT_EQ(label->text, k.text) << k.left;
        label->text = "stale";  // a write from elsewhere is overwritten on the next frame
        Frames(1);
        EXPECT_EQ(label->text, k.text) << k.left << " after another write";
    }
    // Another label put in its place gets the text on its next frame.
    RoundText* other = clock->timeTipRect->GetComponentInChildren<RoundText>(true);
    clock->countdownTimeTxtPro = other;
    Frames(1);
    EXPECT_EQ(other->text, "01:01");
    clock->countdownTimeTxtPro = label;
    // The script-facing form formats whatever it is given and leaves the label alone.
    EXPECT_EQ(clock->TimeFloatToString(75.5f), "01:15");
    EXPECT_EQ(label->text, "01:01");
}

TEST_F(Countdown, AShortRoundSkipsTheThirtySecondTip) {
    BubbleSystemAsset asset;
    asset.timeCountdownMaxNum = 30.0f;
    Build(asset);
    Start(Row('1'));
    Seconds(1);
    EXPECT_EQ(clock->jumpCountdownNum, 30);
    EXPECT_EQ(clock->countdownTimeTxtPro->color, clock->countdownTimeColorArray[0]);
    EXPECT_FALSE(clock->timeTipRect->activeSelf());
    Seconds(20);
    EXPECT_EQ(clock->jumpCountdownNum, 10);
}

TEST_F(Countdown, TimeBonusIsTruncatedAndTheClearBonusAdded) {
    Start(Row('1'), "12345", "1111", 5, false);
    clock->timeCountdownNum = 7.999f;
    clock->AddTimeScore();
    EXPECT_EQ(score->timeBonusScore, 799);
    EXPECT_EQ(score->clearBoardScore, 0);
    EXPECT_EQ(ends, 1);
    Start(Row('1'), "12345", "1111", 5, false);
    score->AddScore(40);
    board->isAllCleared = true;
    clock->timeCountdownNum = 12.34f;
    clock->AddTimeScore();
    EXPECT_EQ(score->gameScore, 40);
    EXPECT_EQ(score->timeBonusScore, 1234);
    EXPECT_EQ(score->clearBoardScore, 1500);
    EXPECT_EQ(score->score, 40 + 1234 + 1500);
}

TEST_F(Countdown, TheIntroShowsThreeTwoOneGo) {
    Start(Row('1'), "12345", "1111", 5, false);
    clock->BeginGameCountdown();
    EXPECT_TRUE(clock->IsIntroRunning());
    std::vector<std::string> digits;
    int frames = 0;
    bool sawGo = false;
    while (clock->IsIntroRunning() && frames < 600) {
        Frames(1);
        ++frames;
        auto* label = clock->startCountdownRect->GetComponentInChildren<RoundText>(true);
        if (clock->startCountdownRect->activeSelf() && (digits.empty() || digits.back() != label->text))
            digits.push_back(label->text);
        sawGo = sawGo || clock->startGoRect->activeSelf();
    }
    EXPECT_EQ(digits, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_TRUE(sawGo);
    EXPECT_FALSE(clock->startGoRect->activeSelf());
    // Four tips of about 0.2 s of scaling and 0.4 s of hold each, after 0.1 s.
    EXPECT_NEAR(frames / 60.0, 0.1 + 4 * (0.4 + 13.0 / 60.0), 0.15);
    EXPECT_FALSE(clock->countdownIsStarted);  // the intro does not start play
}

}  // namespace
}  // namespace zintra::test
