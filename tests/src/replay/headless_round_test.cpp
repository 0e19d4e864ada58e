#include "src/replay/headless_round.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/bot/bot_seeds.h"
#include "src/round/board/bubble_system.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/shooter/shotting_line.h"

namespace zintra::test {
namespace {

RoundSetup ARound() { return SeededSetup(11, 5, 60.0f); }

// Built, started and run for a frame: the shooter and the swap button take the thread's
// instances in their first one, once the round's canvas is shown.
void BuildAndRun(HeadlessRound& round, const RoundSetup& setup) {
    round.Build(setup.settings, setup.scene);
    std::string error;
    ASSERT_TRUE(round.Start(setup, error)) << error;
    round.world().Frame();
}

// The first free cell, from the top, that a bubble there would hang from.
int FreeHeldCell(const BubbleSystem& board) {
    for (int row = 0; row < board.maxRowCount; ++row)
        for (int column = 0; column < kColumnCount; ++column) {
            if (board.DetectIsExist(row, column)) continue;
            for (auto [r, c] : board.Neighbours(row, column))
                if (board.DetectIsExist(r, c)) return row * kColumnCount + column;
        }
    return -1;
}

// Starts the round and fires one shot into a free cell, as a player who waits for the shooter;
// true once the shot has been resolved.
bool PlayOneShot(HeadlessRound& round, const RoundSetup& setup) {
    std::string error;
    if (!round.Start(setup, error)) return false;
    RoundScene& scene = round.scene();
    scene.countdown->BeginCountDown();
    round.world().Frame();
    if (round.SettleShooter(600) < 0) return false;
    const int cell = FreeHeldCell(*scene.board);
    if (cell < 0 || !scene.shooter->FireIntoCell(cell / kColumnCount, cell % kColumnCount)) return false;
    for (int i = 0; i < 600 && scene.board->gameVideo.actions.empty(); ++i) round.world().Frame();
    return !scene.board->gameVideo.actions.empty();
}

// A built scene serves another round only while its layout is the one that round asks for;
// the colour count and the round's length are taken at every start.
TEST(HeadlessRound, ABuiltSceneFitsOnlyTheLayoutItWasBuiltFor) {
    struct Case {
        const char* what;
        void (*change)(RoundSetup&);
        bool fits;
    };
    const Case cases[] = {
        {"the same setup", [](RoundSetup&) {}, true},
        {"other seeds and colours", [](RoundSetup& s) { s = SeededSetup(12, 4, 60.0f); }, true},
        {"another length", [](RoundSetup& s) { s.settings.timeCountdownMaxNum = 90.0f; }, true},
        {"more rows", [](RoundSetup& s) { s.settings.maxRowCount += 1; }, false},
        {"other lives", [](RoundSetup& s) { s.settings.lifeNum += 1; }, false},
        {"a narrower left wall", [](RoundSetup& s) { s.scene.borderNum_left += 25.0f; }, false},
        {"a lower top wall", [](RoundSetup& s) { s.scene.borderNum_up -= 25.0f; }, false},
        {"a moved shooter", [](RoundSetup& s) { s.scene.startShotPosition.x += 10.0f; }, false},
    };
    const RoundSetup base = ARound();
    HeadlessRound round({.storesRecord = false, .holdsClock = true, .shown = false});
    BuildAndRun(round, base);
    for (const Case& k : cases) {
        RoundSetup other = base;
        k.change(other);
        EXPECT_EQ(round.Fits(other), k.fits) << k.what;
    }
}

TEST(HeadlessRound, AnotherSceneOnTheThreadTakesTheRoundAway) {
    const RoundSetup setup = ARound();
    HeadlessRound round;
    EXPECT_FALSE(round.Fits(setup)) << "nothing built yet";
    BuildAndRun(round, setup);
    ASSERT_TRUE(round.Fits(setup));
    {
        engine::World other;
        BuildRoundScene(other, setup.settings, setup.scene);
        EXPECT_FALSE(round.Fits(setup)) << "the other scene owns the thread's instances";
    }
    BuildAndRun(round, setup);
    EXPECT_TRUE(round.Fits(setup));
    round.Close();
    EXPECT_FALSE(round.built());
    EXPECT_FALSE(round.Fits(setup));
}

TEST(HeadlessRound, AdoptedSettingsStartTheNextRound) {
    RoundSetup setup = ARound();
    HeadlessRound round({.storesRecord = false});
    BuildAndRun(round, setup);
    setup.settings.timeCountdownMaxNum = 75.0f;
    ASSERT_TRUE(round.Fits(setup));
    round.Adopt(setup.settings);
    round.scene().board->RestartGame();
    ASSERT_TRUE(PlayOneShot(round, setup));
    EXPECT_FLOAT_EQ(round.scene().countdown->timeCountdownMaxNum, 75.0f);
}

TEST(HeadlessRound, RefusedSeedsSayWhy) {
    RoundSetup setup = ARound();
    setup.stage.pop_back();
    std::string error;
    EXPECT_FALSE(CheckRoundSeeds(setup, error));
    EXPECT_EQ(error.rfind("malformed seeds: stage seed", 0), 0u) << error;

    HeadlessRound round;
    round.Build(setup.settings, setup.scene);
    error.clear();
    EXPECT_FALSE(round.Start(setup, error));
    EXPECT_EQ(error, "the round could not start from its seeds");
    EXPECT_TRUE(round.scene().board->gameVideo.actions.empty());
}

// A round played again must not replace the player's stored record; a held clock stands where
// it is set, and a round nothing draws moves no bubble on the way.
TEST(HeadlessRound, OptionsDecideWhatIsStoredHeldAndShown) {
    const RoundSetup setup = ARound();
    for (bool replayed : {false, true}) {
        SCOPED_TRACE(replayed ? "played again" : "played");
        engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
        HeadlessRound round({.storesRecord = !replayed, .holdsClock = replayed, .shown = !replayed});
        round.Build(setup.settings, setup.scene);
        EXPECT_EQ(round.framesPerSecond(), 60);
        EXPECT_EQ(round.scene().board->isMotionShown, !replayed);
        ASSERT_TRUE(PlayOneShot(round, setup));
        EXPECT_EQ(engine::Prefs().GetString(GameVideo::kPreferenceKey).empty(), replayed);
        const float left = round.scene().countdown->timeCountdownNum;
        for (int i = 0; i < 30; ++i) round.world().Frame();
        EXPECT_EQ(round.scene().countdown->timeCountdownNum == left, replayed);
    }
    engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
}

}  // namespace
}  // namespace zintra::test
