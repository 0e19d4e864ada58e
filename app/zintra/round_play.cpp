/*
 * Refuses bad seeds, builds the scene in the caller's world, gives the board its callbacks and
 * starts the round. From then on the world's frames drive it: a small component waits for the
 * intro to end and begins the countdown, and the end callback writes the outcome into the caller's
 * state. The callbacks keep references to that world and state, so both must live as long as the
 * board can call back.
 */
#include "app/zintra/round_play.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/board/bubble_system.h"
#include "src/board/seed_validation.h"
#include "src/bot/autoplay_bot.h"
#include "src/round/art/round_art.h"
#include "src/round/game_countdown.h"
#include "src/round/round_scene.h"
#include "src/round/score_system.h"

namespace zintra::client {

namespace {

// Starts the countdown once the intro's "Go" is over, as the game's scripts do.
class IntroThenPlay : public engine::Component {
public:
    GameCountdown* countdown = nullptr;
    // Cleared after the first start, because the intro also counts as not running in every later
    // frame.
    bool waiting = true;
    void Update() override {
        if (waiting && countdown && !countdown->IsIntroRunning()) {
            countdown->BeginCountDown();
            waiting = false;
        }
    }
};

}  // namespace

bool ColourSymbolsSetting() { return engine::Prefs().GetInt(kColourSymbolsKey, 1) != 0; }
void SetColourSymbolsSetting(bool on) { engine::Prefs().SetInt(kColourSymbolsKey, on ? 1 : 0); }

bool StartRoundPlay(engine::World& world, const RoundPlayOptions& options, RoundPlayState& state, std::string& error) {
    BubbleSystemAsset asset;
    // Runs before anything is built, so a refusal leaves the world and the state untouched.
    if (auto problem = ValidateRoundSeeds(options.stage, options.prepare, options.bullet, options.colors,
                                          asset.maxRowCount)) {
        error = "the round's seeds are refused: " + problem->Message();
        return false;
    }
    art::RoundArtSettings artSettings;
    artSettings.colourSymbols = options.colourSymbols;
    InstallRoundSprites(art::GenerateRoundSprites(artSettings));

    RoundScene scene = BuildRoundScene(world, asset);
    BubbleSystem* board = scene.board;
    state.board = board;
    board->SetPauseGameAction([board, &world] {
        board->isPauseGame = 1;
        world.time.timeScale = 0.0f;
    });
    board->SetHowToPlayAction([] { engine::LogInfo("zintra: aim by holding over the board, release to fire"); });
    ScoreSystem* score = scene.score;
    board->SetEndGameAction([&state, score, board] {
        state.ended = true;
        // A cleared board wins over lack of space when both flags are set; with neither, the line
        // ends at the score.
        state.resultLine = "zintra: round over, score " + std::to_string(score->gameScore) +
                           (board->isAllCleared ? " (board cleared)" : board->isOutSpace ? " (out of space)" : "");
        engine::LogInfo(state.resultLine);
    });
    if (!board->StartGame(options.stage, options.prepare, options.bullet, options.colors)) {
        error = "the round did not start";
        return false;
    }
    // The intro must be under way before the driver's first Update, which would otherwise begin
    // the countdown at once.
    scene.countdown->BeginGameCountdown();
    auto* driver = scene.root->AddComponent<IntroThenPlay>();
    driver->countdown = scene.countdown;
    if (options.autoplay) AutoplayBot::Attach(world, {options.autoplaySeed});
    return true;
}

}  // namespace zintra::client
