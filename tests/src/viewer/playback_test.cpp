// The viewer plays a record with the round's own code: a genuine round ends exactly as it was
// played, seeking lands on the board of a straight run, and a tampered record stops for review.
#include <gtest/gtest.h>

#include "src/round/board/bubble_system.h"
#include "src/replay/aim_search.h"
#include "src/round/scene/round_fx.h"
#include "src/round/shooter/shotting_line.h"
#include "tests/src/viewer/viewer_fixture.h"

namespace zintra::test {
namespace {

class Playback : public ViewerFixture {};

TEST_F(Playback, ABotRoundEndsWithTheBoardScoreAndRecordItWasPlayedWith) {
    BotRoundResult played;
    const ReplayRecord rec = BotRecord(3, 4, 40.0f, &played);
    ASSERT_TRUE(played.ended);
    ASSERT_GT(rec.actions.size(), 10u);
    ASSERT_FALSE(played.isAllCleared) << "a cleared board's time bonus is known only to a range";

    // The player's own last record and best score stay as they were.
    engine::Prefs().SetString(GameVideo::kPreferenceKey, "the player's own");
    engine::Prefs().SetInt("SavedScore", 12);
    Open(rec);
    ASSERT_EQ(view.verdict.verdict, Verdict::Valid) << view.verdict.reason;
    ASSERT_TRUE(RunUntil([&] { return playback->ended(); }));
    EXPECT_EQ(engine::Prefs().GetString(GameVideo::kPreferenceKey), "the player's own");
    EXPECT_EQ(engine::Prefs().GetInt("SavedScore", 0), 12);
    EXPECT_EQ(playback->shotsDone(), rec.actions.size());
    EXPECT_EQ(board->gameVideo.ToJson(), played.gameVideo);
    EXPECT_EQ(board->gameVideo.remainBoard, rec.remainBoard);
    EXPECT_EQ(playback->scene().score->score, played.score);
    for (std::size_t i = 0; i < rec.actions.size(); ++i) EXPECT_EQ(playback->computedPoints(i), rec.actions[i].points) << i;
}

TEST_F(Playback, SteppingBackAndForwardGivesTheBoardOfAStraightRun) {
    const ReplayRecord rec = BotRecord(9, 4, 30.0f);
    ASSERT_GT(rec.actions.size(), 8u);
    const std::size_t n = rec.actions.size(), k = n / 2;

    Open(rec);
    ASSERT_TRUE(RunUntil([&] { return playback->shotsDone() == k; }));
    const std::string straight = BoardString();
    const int lives = board->lifeNum;
    const int points = playback->scene().score->score;
    ASSERT_TRUE(RunUntil([&] { return playback->ended(); }));
    const std::string last = BoardString();

    // From the last shot back to shot k, with the controls as a player uses them.
    playback->RequestSeek(n);
    playback->ApplyPending();
    for (std::size_t i = n; i > k; --i) playback->RequestStep(-1);
    ASSERT_TRUE(playback->ApplyPending());
    EXPECT_EQ(playback->shotsDone(), k);
    EXPECT_TRUE(playback->paused());
    EXPECT_EQ(BoardString(), straight);
    EXPECT_EQ(board->lifeNum, lives);
    EXPECT_EQ(playback->scene().score->score, points);
    EXPECT_EQ(playback->playFrames(), rec.actions[k - 1].elapsedFrames);

    // And forward again, one shot at a time, to the end of the round.
    for (std::size_t i = k; i < n; ++i) {
        playback->RequestStep(1);
        ASSERT_TRUE(playback->ApplyPending());
        ASSERT_EQ(playback->shotsDone(), i + 1);
        EXPECT_EQ(playback->computedPoints(i), rec.actions[i].points) << i;
    }
    EXPECT_EQ(BoardString(), last);

    // Played on from there at 8×, the round still ends with its own record.
    playback->SetSpeedIndex(5);
    playback->SetPaused(false);
    ASSERT_TRUE(RunUntil([&] { return playback->ended(); }));
    EXPECT_EQ(board->gameVideo.remainBoard, rec.remainBoard);
}

TEST_F(Playback, OnlyTheShotsPlayedOnScreenSoundAndShake) {
    const ReplayRecord rec = BotRecord(9, 4, 30.0f);
    ASSERT_GT(rec.actions.size(), 3u);
    int sounds = 0, vibrations = 0;
    RoundFx::SetSoundBackend([&](std::string_view) { ++sounds; });
    RoundFx::SetVibrationBackend([&](int) { ++vibrations; });
    // Neither the verifier's run of the whole round nor a seek through it may reach the device.
    Open(rec);
    playback->SeekTo(rec.actions.size());
    playback->SeekTo(1);
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(vibrations, 0);
    playback->SetPaused(false);
    ASSERT_TRUE(RunUntil([&] { return playback->shotsDone() == 2; }));
    EXPECT_GT(sounds, 0);
    RoundFx::SetSoundBackend({});
    RoundFx::SetVibrationBackend({});
}

TEST_F(Playback, KeysAndButtonsDriveIt) {
    const ReplayRecord rec = BotRecord(9, 4, 30.0f);
    ASSERT_GT(rec.actions.size(), 3u);
    Open(rec);
    ReplayOverlay& overlay = *view.overlay;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool paused;
        std::size_t shots;
        float speed;
    };
    const Step steps[] = {
        {"space pauses", [&] { Key(engine::KeyCode::Space); }, true, 0, 1.0f},
        {"n: next shot", [&] { Key('n'); }, true, 1, 1.0f},
        {"Next button", [&] { Press(overlay.nextButton); }, true, 2, 1.0f},
        {"'.': next shot", [&] { Key('.'); }, true, 3, 1.0f},
        {"p: previous shot", [&] { Key('p'); }, true, 2, 1.0f},
        {"Prev button", [&] { Press(overlay.previousButton); }, true, 1, 1.0f},
        {"'=': faster", [&] { Key('='); }, true, 1, 2.0f},
        {"Faster button twice", [&] { Press(overlay.fasterButton); Press(overlay.fasterButton); }, true, 1, 8.0f},
        {"no faster than 8x", [&] { Key('+'); }, true, 1, 8.0f},
        {"'-' and Slower", [&] { Key('-'); Press(overlay.slowerButton); }, true, 1, 2.0f},
        {"Pause button plays", [&] { Press(overlay.pauseButton); }, false, 1, 2.0f},
        {"the timeline's mark of shot 3", [&] { Press(overlay.shotMarkButtons[2]); }, true, 3, 2.0f},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(playback->paused(), s.paused) << s.what;
        EXPECT_EQ(playback->shotsDone(), s.shots) << s.what;
        EXPECT_EQ(playback->speed(), s.speed) << s.what;
        EXPECT_EQ(world->time.timeScale, s.paused ? 0.0f : s.speed) << s.what;
    }
    // A press on the board aims nothing: the viewer's round takes no shot from the pointer.
    const engine::Vec2 board = WorldToScreen(playback->scene().bubbleBg->transform().position().xy(),
                                             playback->scene().camera);
    FrameWith([&](engine::Input& in) { in.PointerDown(board); });
    FrameWith([&](engine::Input& in) { in.PointerUp(board); });
    EXPECT_FALSE(playback->scene().shooter->isShotting);
    EXPECT_EQ(this->board->gameVideo.actions.size(), 3u);
}

TEST_F(Playback, ARejectedShotStopsPlaybackBeforeItAndCannotBePassed) {
    // The first shot clears the row (570 points); the second claims a cell of an empty board.
    Open(BlueRow({{100, 0, 11, 570}, {200, 1, 60, 0}}, 7000, ""));
    ASSERT_EQ(view.verdict.verdict, Verdict::Invalid);
    ASSERT_EQ(view.verdict.action, 1u);
    ASSERT_TRUE(RunUntil([&] { return playback->finished(); }));
    EXPECT_TRUE(playback->atStop());
    EXPECT_EQ(playback->shotsDone(), 1u);
    EXPECT_EQ(playback->markedCell(), 60);
    EXPECT_TRUE(playback->reachableCells().empty());
    EXPECT_EQ(playback->playFrames(), 200.0);

    playback->SetPaused(false);
    playback->RequestStep(1);
    playback->ApplyPending();
    EXPECT_TRUE(playback->atStop());
    EXPECT_EQ(playback->shotsDone(), 1u);
    for (int i = 0; i < 30; ++i) world->Frame();
    EXPECT_EQ(playback->shotsDone(), 1u);
    EXPECT_EQ(board->gameVideo.actions.size(), 1u);
}

TEST_F(Playback, AnUnreachableShotStopsWithTheNearestReachableCellsAndCanBePlayedOn) {
    // Side walls pulled in to ±100: no path gets near column 0 of row 0.
    ReplayRecord rec = BlueRow({{100, 0, 0, 0}}, 7099, "1" + std::string(10, '8'));
    rec.setup.stage = "";
    rec.setup.scene.borderNum_left = -100.0f;
    rec.setup.scene.borderNum_right = 100.0f;
    Open(rec);
    ASSERT_EQ(view.verdict.verdict, Verdict::Suspicious);
    ASSERT_TRUE(RunUntil([&] { return playback->atStop(); }));
    EXPECT_EQ(playback->markedCell(), 0);
    const std::vector<int>& near = playback->reachableCells();
    ASSERT_FALSE(near.empty());
    ShottingLine* shooter = playback->scene().shooter;
    const auto distance = [&](int c) {
        const engine::Vec2 d = board->GetAnchoredPosition({c / 11, c % 11}) - board->GetAnchoredPosition({0, 0});
        return d.x * d.x + d.y * d.y;
    };
    for (std::size_t i = 1; i < near.size(); ++i) EXPECT_LE(distance(near[i - 1]), distance(near[i]));
    for (int c : near) {
        EXPECT_NE(c, 0);
        EXPECT_TRUE(FindAimInto(*shooter, c / 11, c % 11, 4096).found) << c;
    }

    playback->SetPaused(false);
    EXPECT_FALSE(playback->atStop());
    ASSERT_TRUE(RunUntil([&] { return playback->shotsDone() == 1; }));
    EXPECT_EQ(board->gameVideo.actions.back()[2], 0);
    EXPECT_TRUE(board->DetectIsExist(0, 0));
}

}  // namespace
}  // namespace zintra::test
