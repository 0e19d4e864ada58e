#include <gtest/gtest.h>

#include "tests/src/round/round_fixture.h"

namespace zintra::test {
namespace {

using Lifecycle = RoundFixture;

// The clock as the game runs it: float seconds minus the float frame time, once per frame.
float ClockAfter(int frames, float length = 120.0f) {
    float t = length;
    for (int i = 0; i < frames; ++i) t -= static_cast<float>(1.0 / 60.0);
    return t;
}

TEST_F(Lifecycle, StartGameSavesAnEmptyRecordWithTheWholeRound) {
    Start(Row('1') + "A" + std::string(10, '3'), "12345", "1111", 5, false);
    EXPECT_EQ(Record(), "{\"actions\":[],\"remain\":[7200,\"" + Row('1') + "A" + std::string(10, '3') + "\"]}");
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(board->isGameOver);
    EXPECT_FALSE(clock->countdownIsStarted);
    EXPECT_TRUE(board->gameCanvasArray[0]->sceneObject().activeSelf());
    EXPECT_EQ(board->gameCanvasArray[0]->worldCamera, scene.camera);
    EXPECT_EQ(scene.countdown->countdownTimeTxtPro->text, "02:00");
}

TEST_F(Lifecycle, EveryResolvedShotRewritesTheRecord) {
    Start(Row('2') + "1" + std::string(10, '3'));
    Frames(120);
    LandAndResolve(2, 0);  // touches one blue: no match
    const int f1 = 120 + 9;
    const float left1 = ClockAfter(f1);
    std::string board1 = board->allBallLocation;
    EXPECT_EQ(Record(), "{\"actions\":[[" + std::to_string(static_cast<int>((120.0f - left1) * 60.0f)) + ",0,22,0]],\"remain\":[" +
                            std::to_string(static_cast<int>(left1 * 60.0f)) + ",\"" + board1 + "\"]}");
    EXPECT_EQ(board1.substr(22), "18888888888");
    LandAndResolve(2, 1);  // blue next to the first: three blues now burst (30 points)
    const std::string text = Record();
    EXPECT_NE(text.find("],[" ), std::string::npos);
    EXPECT_NE(text.find(",1,23,30]]"), std::string::npos) << text;
}

TEST_F(Lifecycle, AStartLineInTheLastRowEndsTheRoundThreeSecondsLater) {
    BubbleSystemAsset asset;
    asset.maxRowCount = 3;
    Build(asset);
    Start(Row('1') + Row('2') + Row('3'), "12345", "1111", 5, false);
    EXPECT_TRUE(board->isOutSpace);
    EXPECT_TRUE(board->isGameOver);
    EXPECT_TRUE(clock->outSpaceLineObj->activeSelf());
    Seconds(2.9);
    EXPECT_EQ(ends, 0);
    Seconds(0.2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(score->timeBonusScore, 0);
    EXPECT_EQ(CountSounds("04"), 1);
    board->RestartGame();
    EXPECT_FALSE(clock->outSpaceLineObj->activeSelf());
}

TEST_F(Lifecycle, AShotIntoTheLastRowAfterTheTimeRanOutEndsTheRoundOnce) {
    BubbleSystemAsset asset;
    asset.maxRowCount = 3;
    asset.timeCountdownMaxNum = 1.0f;
    Build(asset);
    Start(Row('1') + Row('4'), "11111", "1111111111");
    Seconds(0.95);
    ASSERT_TRUE(shooter->FireIntoCell(2, 0));
    Seconds(0.2);  // the clock reaches zero with the shot still flying
    ASSERT_EQ(clock->timeCountdownNum, 0.0f);
    Seconds(6);  // both the time bonus's end (2 s) and the out line's (3 s) are due by now
    EXPECT_TRUE(board->isOutSpace);
    EXPECT_EQ(ends, 1);
}

TEST_F(Lifecycle, TimeRunningOutEndsTheRoundWithNoBonus) {
    BubbleSystemAsset asset;
    asset.timeCountdownMaxNum = 5.0f;
    Build(asset);
    Start(Row('2'));
    Seconds(5.1);
    EXPECT_TRUE(board->isGameOver);
    EXPECT_EQ(clock->countdownTimeTxtPro->text, "00:00");
    EXPECT_EQ(CountSounds("02"), 1);
    Seconds(2.1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(score->timeBonusScore, 0);
    // Only StartGame and resolved shots write the record.
    EXPECT_NE(Record().find("\"remain\":[300,"), std::string::npos) << Record();
}

TEST_F(Lifecycle, TimeRunningOutDuringAShotLetsTheShotFinishFirst) {
    BubbleSystemAsset asset;
    asset.timeCountdownMaxNum = 1.0f;
    Build(asset);
    Start(Row('1'));
    Frames(57);
    ASSERT_TRUE(shooter->FireIntoCell(1, 0));  // clears the whole board
    Frames(10);
    EXPECT_EQ(clock->timeCountdownNum, 0.0f);
    EXPECT_EQ(CountSounds("02"), 0);  // no time-over tip while the shot is resolving
    for (int i = 0; i < 120 && shooter->isShotting; ++i) Frames(1);
    EXPECT_TRUE(board->isGameOver);
    EXPECT_TRUE(board->isAllCleared);
    EXPECT_EQ(CountSounds("03"), 1);  // the completion tip, then the bonus
    Seconds(2.1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(score->clearBoardScore, 1500);
}

TEST_F(Lifecycle, FocusAndPauseAnswerTheScripts) {
    Start(Row('1'), "12345", "1111", 5, false);
    world->SetFocus(false);
    EXPECT_TRUE(board->shouldPauseGame);
    world->SetFocus(true);
    EXPECT_FALSE(board->shouldPauseGame);
    world->SetFocus(false);
    EXPECT_EQ(pauses, 0);
    clock->BeginCountDown();  // a pause asked for before play starts is passed on now
    EXPECT_EQ(pauses, 1);
    EXPECT_FALSE(board->shouldPauseGame);
    world->SetFocus(false);  // while the clock runs: only the scripts are asked
    EXPECT_EQ(pauses, 2);
    EXPECT_FALSE(board->shouldPauseGame);

    scene.pauseButton->Click();
    EXPECT_EQ(pauses, 3);
    board->isPauseGame = 1;
    world->time.timeScale = 0.0f;
    scene.pauseButton->Click();  // on a paused round: resumes without the scripts
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(board->isPauseGame, 0);
    EXPECT_EQ(world->time.timeScale, 1.0f);
}

TEST_F(Lifecycle, APausedRoundStandsStill) {
    Start(Row('1'));
    Frames(60);
    const float left = clock->timeCountdownNum;
    board->isPauseGame = 1;
    world->time.timeScale = 0.0f;
    Frames(120);
    EXPECT_EQ(clock->timeCountdownNum, left);
    EXPECT_FALSE(shooter->FireIntoCell(1, 0));  // no aiming while paused
    board->BackGame();
    Frames(1);
    EXPECT_LT(clock->timeCountdownNum, left);
}

TEST_F(Lifecycle, SetLifeDotAndTheLivesThatCarryOver) {
    board->SetLifeDot(2);
    EXPECT_EQ(board->lifeDotImgArray[0]->sprite, "life_on");
    EXPECT_EQ(board->lifeDotImgArray[1]->sprite, "life_on");
    EXPECT_EQ(board->lifeDotImgArray[2]->sprite, "life_off");
    EXPECT_EQ(board->lifeDotImgArray[3]->sprite, "life_off");
    board->lifeNum = 2;
    Start(Row('1'), "12345", "1111", 5, false);
    EXPECT_EQ(board->lifeNum, 2);  // not reset by StartGame
    board->RestartGame();
    EXPECT_EQ(board->lifeNum, 4);
}

TEST_F(Lifecycle, RestartAndANewRoundLeaveNothingOfTheOldShotBehind) {
    Start(Row('1') + Row('2'));
    board->ReturnBubbleToPool(At(1, 10));
    board->allSingleBubbles[1][10] = nullptr;
    LandAndResolve(1, 10);  // 12 burst, 10 green falling for 2.8 s
    ASSERT_GT(board->bubbleParentRect->childCount(), 0u);
    Frames(30);
    board->RestartGame();
    EXPECT_EQ(board->bubbleParentRect->childCount(), 0u);
    EXPECT_TRUE(board->isGameOver);
    Start(Row('3'));
    const std::string record = Record();
    Seconds(4);  // the old fall would have ended here and pulled bubbles off the new board
    for (int c = 0; c < 11; ++c) {
        ASSERT_NE(At(0, c), nullptr);
        EXPECT_TRUE(At(0, c)->sceneObject().activeInHierarchy());
    }
    EXPECT_EQ(board->bubbleParentRect->childCount(), 11u);
    EXPECT_EQ(Record(), record);
    EXPECT_EQ(ends, 0);
}

TEST_F(Lifecycle, ExitHidesTheCanvasesAndEndStopsTheClock) {
    int exits = 0;
    board->SetExitGameAction([&] { ++exits; });
    Start(Row('1'));
    board->EndGame();
    EXPECT_TRUE(board->isGameOver);
    EXPECT_FALSE(clock->countdownIsStarted);
    EXPECT_EQ(ends, 1);
    world->time.timeScale = 0.0f;
    board->isPauseGame = 2;
    board->ExitGame();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(board->isPauseGame, 0);
    EXPECT_EQ(world->time.timeScale, 1.0f);
    EXPECT_FALSE(board->gameCanvasArray[0]->sceneObject().activeSelf());
}

}  // namespace
}  // namespace zintra::test
