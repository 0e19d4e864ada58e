/*
 * Checks how a round's points are kept, shown and signalled. Most tests drive a round built by the
 * shared fixture and then read the score object, the pools of flying numbers and explosions, and
 * the record of sounds and vibrations. The effects test plays the same shot with effects shown and
 * hidden and compares the outcomes. Number formatting and vibration need no round and run alone.
 */
#include <gtest/gtest.h>

#include "src/round/scene/fly_particle.h"
#include "src/round/scene/fly_txt.h"
#include "src/round/scene/game_vibrate.h"
#include "tests/src/round/round_fixture.h"

namespace zintra::test {
namespace {

using Score = RoundFixture;

// The cases sit at the grouping edges: 999 has no comma, 1000 gains one, and -999 must not gain
// one after its sign. The last is the smallest long long, whose magnitude does not fit the type,
// so a formatter that simply negated it would overflow.
TEST(NumberFormat, N0GroupsThousands) {
    struct Case {
        long long v;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"}, {1234567, "1,234,567"}, {-1234, "-1,234"},
                 {100000, "100,000"}, {-5, "-5"}, {-999, "-999"},
                 {-9223372036854775807LL - 1, "-9,223,372,036,854,775,808"}};
    for (const Case& k : cases) EXPECT_EQ(FormatN0(k.v), k.text) << k.v;
}

TEST_F(Score, SavedScoreHoldsTheLastAmountAdded) {
    Frames(1);
    EXPECT_EQ(score->GetSavedScore(), 0);
    EXPECT_TRUE(engine::Prefs().HasKey("SavedScore"));
    score->AddScore(100);
    score->AddScore(110);
    EXPECT_EQ(score->score, 210);
    EXPECT_EQ(score->GetSavedScore(), 110);
    score->AddScore(12000);
    EXPECT_EQ(score->scoreTxtPro->text, "12,210");
    // Setting the total replaces what is shown but leaves the saved amount at the last AddScore,
    // 12000.
    score->SetScore(5);
    EXPECT_EQ(score->scoreTxtPro->text, "5");
    EXPECT_EQ(score->GetSavedScore(), 12000);
    score->gameScore = score->timeBonusScore = score->clearBoardScore = 9;
    score->ResetAllScore();
    EXPECT_EQ(score->scoreTxtPro->text, "0");
    EXPECT_EQ(score->GetSavedScore(), 0);
    EXPECT_EQ(score->gameScore + score->timeBonusScore + score->clearBoardScore, 0);
}

TEST_F(Score, EffectsArePooledPerKind) {
    Start(Row('1'));
    engine::SceneObject* at = &At(0, 3)->sceneObject();
    for (int i = 0; i < 10; ++i) {
        scene.flyTxt->ShowFlyScoreTxt(at, 10 * i);
        scene.flyParticle->ShowExplosion(at, false);
    }
    // The flag picks the other kind of explosion, which shares the parent while it plays but goes
    // back to its own pool.
    scene.flyParticle->ShowExplosion(at, true);
    EXPECT_EQ(scene.flyTxt->flyTxtParentRect->childCount(), 10u);
    EXPECT_EQ(scene.flyParticle->parentRect->childCount(), 11u);
    EXPECT_EQ(scene.flyParticle->boomPoolRect->childCount(), 0u);
    engine::SceneObject* number = scene.flyTxt->flyTxtParentRect->GetChild(9);
    EXPECT_EQ(number->GetComponent<RoundText>()->text, "90");
    EXPECT_EQ(number->transform().position(), at->transform().position());
    Seconds(2.1);
    EXPECT_EQ(scene.flyTxt->flyTxtParentRect->childCount(), 0u);
    EXPECT_EQ(scene.flyTxt->flyTxtPoolRect->childCount(), 10u);
    EXPECT_EQ(scene.flyParticle->explosionPoolRect->childCount(), 10u);
    EXPECT_EQ(scene.flyParticle->boomPoolRect->childCount(), 1u);
    // Counted once all ten numbers are back in the pool, so a single newly made object would show
    // as a difference.
    const std::size_t objects = world->objectCount();
    for (int i = 0; i < 10; ++i) scene.flyTxt->ShowFlyScoreTxt(at, 1);
    EXPECT_EQ(world->objectCount(), objects);  // reused
}

// A replay check turns the flying numbers and explosions off: a shot that bursts a chain and
// drops what hung from it must count, record, sound and leave the board exactly as it does with
// them shown, and show none of them.
TEST_F(Score, EffectsTurnedOffChangeNothingTheRoundCounts) {
    struct Outcome {
        int score = 0;
        std::string record, board, sounds;
        std::vector<int> vibrations;
        bool operator==(const Outcome&) const = default;
    };
    Outcome outcome[2];
    for (bool shown : {true, false}) {
        Build({});
        scene.flyTxt->isShown = shown;
        scene.flyParticle->isShown = shown;
        Start(Row('1') + Row('2') + Row('2'));
        board->ReturnBubbleToPool(At(1, 10));
        board->allSingleBubbles[1][10] = nullptr;
        LandAndResolve(1, 10);
        // The shot and the 11 blues score 570; the 21 greens left hanging, 10 in row 1 and 11 in
        // row 2, add 100 each.
        EXPECT_EQ(score->score, 570 + 21 * 100);
        // Counted before time runs on, since finished effects leave these parents.
        const std::size_t flying = scene.flyTxt->flyTxtParentRect->childCount();
        const std::size_t bursting = scene.flyParticle->parentRect->childCount();
        EXPECT_EQ(flying > 0, shown);
        EXPECT_EQ(bursting > 0, shown);
        Seconds(3);  // the fall ends; the cleared board's time and clear bonus are added
        EXPECT_EQ(board->bubbleParentRect->childCount(), 0u) << "shown " << shown;
        Outcome& o = outcome[shown ? 0 : 1];
        o.score = score->score;
        o.record = board->gameVideo.ToJson();
        o.board = board->allBallLocation;
        for (const auto& name : Sounds()) o.sounds += name + ' ';
        o.vibrations = RoundFx::record().vibrations;
    }
    EXPECT_EQ(outcome[0], outcome[1]);
    EXPECT_EQ(scene.flyTxt->flyTxtPoolRect->childCount(), 0u);  // no number was ever made
}

TEST(Vibrate, KindsToMilliseconds) {
    RoundFx::ClearRecord();
    for (int kind : {1, 2, 3, 4, 0, 7}) GameVibrate::StartVibrate(kind);
    EXPECT_EQ(RoundFx::record().vibrations, (std::vector<int>{30, 100, 300, 1000, 1000, 1000}));
    int got = 0;
    // A backend receives the kind, not the milliseconds. It captures a local by reference, so it
    // is removed before the test ends.
    RoundFx::SetVibrationBackend([&](int kind) { got = kind; });
    RoundFx::StartVibrate(2);
    RoundFx::SetVibrationBackend({});
    EXPECT_EQ(got, 2);
}

}  // namespace
}  // namespace zintra::test
