/*
 * Starts one round from its seeds and supplies the sprites it draws with. StartRoundPlay checks
 * the seeds, then either generates the sprites and begins at once, or leaves a loader component to
 * wait for the packages and begin later. Both paths install the sprites before BeginRound, which
 * builds the scene, connects the board's actions and starts the board. Progress and the result
 * reach the caller through the shared RoundPlayState, which the loader and the board's end action
 * keep hold of, so it must outlive the round.
 */
#include "src/client/round_play.h"

#include "src/client/client_startup.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/round/board/bubble_system.h"
#include "src/round/board/seed_validation.h"
#if ZINTRA_CLIENT_AUTOPLAY
#include "src/bot/autoplay_bot.h"
#endif
#include "src/packages/abundle_manager.h"
#include "src/round/art/round_art.h"
#include "src/round/art/round_sprite_files.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_scene.h"
#include "src/round/scene/score_system.h"

namespace zintra::client {

namespace {

// Starts the countdown once the intro's "Go" is over, as the game's scripts do.
class IntroThenPlay : public engine::Component {
public:
    // Null until BeginRound sets it just after adding the component; Update does nothing before
    // that.
    GameCountdown* countdown = nullptr;
    // Cleared once the countdown has begun, so that later frames do not begin it again.
    bool waiting = true;
    void Update() override {
        if (waiting && countdown && !countdown->IsIntroRunning()) {
            countdown->BeginCountDown();
            waiting = false;
        }
    }
};

// Needs the round's sprites installed already. When the board refuses to start, it returns false
// with the reason and marks the state as failed, though the scene has been built and `state.board`
// is set by then.
bool BeginRound(engine::World& world, const BubbleSystemAsset& asset, const RoundPlayOptions& options,
                RoundPlayState& state, std::string& error) {
    RoundScene scene = BuildRoundScene(world, asset);
    BubbleSystem* board = scene.board;
    state.board = board;
    // The actions are connected before StartGame, so that they are in place from the round's first
    // moment. A time scale of 0 holds everything that runs on scaled game time.
    board->SetPauseGameAction([board, &world] {
        board->isPauseGame = 1;
        world.time.timeScale = 0.0f;
    });
    board->SetHowToPlayAction([] { engine::LogInfo("zintra: aim by holding over the board, release to fire"); });
    ScoreSystem* score = scene.score;
    // Captures `state` by reference and runs long after this function has returned. A cleared
    // board takes precedence over running out of space in the line; a round that ended in neither
    // way gets the score alone.
    board->SetEndGameAction([&state, score, board] {
        state.ended = true;
        state.resultLine = "zintra: round over, score " + std::to_string(score->gameScore) +
                           (board->isAllCleared ? " (board cleared)" : board->isOutSpace ? " (out of space)" : "");
        engine::LogInfo(state.resultLine);
    });
    if (!board->StartGame(options.stage, options.prepare, options.bullet, options.colors)) {
        error = "the round did not start";
        state.failed = true;
        return false;
    }
    // The intro has to be started before the component is added: IntroThenPlay takes "no intro
    // running" to mean that it is over, and would otherwise begin the countdown on its first
    // update.
    scene.countdown->BeginGameCountdown();
    auto* driver = scene.root->AddComponent<IntroThenPlay>();
    driver->countdown = scene.countdown;
#if ZINTRA_CLIENT_AUTOPLAY
    if (options.autoplay) AutoplayBot::Attach(world, {options.autoplaySeed});
#endif
    return true;
}

// Waits for the package manager, takes the round's sprites out of their package and begins the
// round. Content built without them (or with some missing) still plays, on generated sprites.
class RoundSpritesLoader : public engine::Component {
public:
    void Begin(const BubbleSystemAsset& asset, const RoundPlayOptions& options, RoundPlayState& state) {
        StartTask(Run(asset, options, &state));
    }

private:
    // The asset and options are taken by value because the task outlives the call that started it,
    // and references would dangle after the first co_await. `state` is a pointer to the caller's
    // object, which must still be there when the task resumes.
    engine::Task Run(BubbleSystemAsset asset, RoundPlayOptions options, RoundPlayState* state) {
        // The manifest is consulted only after the package manager has finished starting.
        co_await PackagesStartTask();
        ABundleManager* packages = ABundleManager::Instance();
        std::shared_ptr<const RoundSpriteTable> sprites;
        // Holds if the package is not in the manifest; the branch below replaces it when loading
        // was tried and failed.
        std::string why = "its package is missing";
        // Not in the manifest, asking for it would only report a missing file.
        if (HasPackage(*packages, art::kRoundSpritesPackage)) {
            AssetBundleAsyncLoader* loader = packages->LoadAssetBundleAsync(art::kRoundSpritesPackage, engine::AssetType::Sprite);
            co_await engine::WaitFor{*loader};
            // The manager keeps the package's pictures by asset path; the round holds them from here.
            std::string missing;
            sprites = LoadedRoundSprites(*packages, options.colourSymbols, missing);
            // The unreadable bundle is tested first, because it leaves the pictures missing as
            // well and is the real cause to report.
            if (!loader->assetbundle) why = "it cannot be read";
            else if (!sprites) why = "it has no picture \"" + missing + "\"";
            // Comes after the last look at loader->assetbundle.
            loader->Dispose();
        }
        if (sprites) {
            engine::LogInfo(std::string("zintra: the round's sprites come from ") + art::kRoundSpritesPackage);
        } else {
            engine::LogInfo(std::string("zintra: the round's sprites are generated in memory: ") + art::kRoundSpritesPackage +
                            " is not usable (" + why + ")");
            sprites = GeneratedRoundSprites(options.colourSymbols);
        }
        // Has to come before BeginRound, whichever source the sprites came from.
        InstallRoundSprites(std::move(sprites));
        std::string error;
        if (!BeginRound(world(), asset, options, *state, error)) {
            // Nothing to play: end the run rather than leave an empty screen up.
            engine::LogError("zintra: " + error);
            world().Quit();
        }
    }

    // Exact match against the manifest's names.
    static bool HasPackage(const ABundleManager& packages, const std::string& name) {
        for (const auto& known : packages.curManifest().GetAllAssetBundleNames())
            if (known == name) return true;
        return false;
    }
};

}  // namespace

// A missing preference reads as 1, so the symbols are on until the player turns them off.
bool ColourSymbolsSetting() { return engine::Prefs().GetInt(kColourSymbolsKey, 1) != 0; }
void SetColourSymbolsSetting(bool on) { engine::Prefs().SetInt(kColourSymbolsKey, on ? 1 : 0); }

// Goes through the paths mapped to the sprites package and collects the cached sprites by name.
// Paths that are not cached, or hold something other than a sprite, are skipped here;
// SelectRoundSprites then decides whether the set is complete and fills in `missing`.
std::shared_ptr<const RoundSpriteTable> LoadedRoundSprites(const ABundleManager& packages, bool colourSymbols,
                                                           std::string& missing) {
    RoundSpriteTable pictures;
    for (const auto& path : packages.assetsPathMapping->GetAllAssetNames(art::kRoundSpritesPackage)) {
        const CachedAsset* cached = packages.GetAssetCache(path);
        if (auto sprite = cached ? std::dynamic_pointer_cast<engine::Sprite>(cached->asset) : nullptr)
            pictures.emplace(sprite->name, std::move(sprite));
    }
    return art::SelectRoundSprites(pictures, colourSymbols, &missing);
}

std::shared_ptr<const RoundSpriteTable> GeneratedRoundSprites(bool colourSymbols) {
    art::RoundArtSettings settings;
    settings.colourSymbols = colourSymbols;
    return art::GenerateRoundSprites(settings);
}

// True means different things on the two paths. Without packages the round has already begun; with
// them only the loader has, so a failure to start shows up later in `state.failed`, not in
// `error`.
bool StartRoundPlay(engine::World& world, const RoundPlayOptions& options, RoundPlayState& state, std::string& error) {
    BubbleSystemAsset asset;
    // The seeds are checked against the row limit of the same asset the board is built from,
    // before anything is added to the world.
    if (std::string problem;
        !ValidateRoundSeeds(options.stage, options.prepare, options.bullet, options.colors, asset.maxRowCount, problem)) {
        error = "the round's seeds are refused: " + problem;
        return false;
    }
    if (!PackagesStarted()) {
        engine::LogInfo("zintra: no packages in the streaming folder; the round's sprites are generated in memory");
        InstallRoundSprites(GeneratedRoundSprites(options.colourSymbols));
        return BeginRound(world, asset, options, state, error);
    }
    // The round begins once its sprites are out of their package, a few frames from now.
    engine::SceneObject* loader = world.CreateObject("RoundSpritesLoader");
    loader->AddComponent<RoundSpritesLoader>()->Begin(asset, options, state);
    return true;
}
}  // namespace zintra::client
