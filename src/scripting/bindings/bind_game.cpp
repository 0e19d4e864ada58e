// What the game's scripts need beyond the class bindings: the player's preferences
// (`PlayerPrefs`) and the round scene (`GameRound`), which C++ builds so that the round a
// script shows is exactly the one the server re-simulates.
//
// GameRound.Build(colourSymbols [, lifeNum, seconds]) builds the round under a new root "Round"
// with the round's sprites drawn for the symbol setting, the lives it begins with and its length
// (the server's, which its re-simulation uses; the round settings' defaults when absent), and
// returns that root; the script then registers the
// five callbacks on BubbleSystem.instance and starts the board. GameRound.Destroy() takes the
// round down (nothing when none is up). While the round is up the game's "UICamera" is
// switched off, so that the round's camera of that name is the one the board finds. Only one round scene can be up: the round's
// components reach each other through their static instances.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "src/round/art/round_art.h"
#include "src/round/scene/round_scene.h"
#include "src/scripting/lua/lua_binding.h"
#include "src/update/language_const.h"

namespace {

// The root of the round the scripts built, while it is still among the world's roots.
engine::SceneObject* builtRoot = nullptr;

engine::SceneObject* LiveRound(engine::World& world) {
    for (std::size_t i = 0; i < world.rootCount(); ++i)
        if (world.GetRoot(i) == builtRoot) return builtRoot;
    builtRoot = nullptr;
    return nullptr;
}

// The game's own camera ("UICamera", which the lobby draws through) steps aside while a round
// is up: the board takes the camera it draws through by that name, and must find the round's.
std::vector<engine::SceneObject*> setAside;

void RestoreCameras(engine::World& world) {
    for (engine::SceneObject* camera : setAside)
        for (std::size_t i = 0; i < world.rootCount(); ++i)
            if (world.GetRoot(i) == camera) camera->SetActive(true);
    setAside.clear();
}

// Deferred to the end of the frame: the end callback that usually asks for it runs inside the
// round's own update.
void DestroyRound() {
    engine::World* world = engine::World::Current();
    if (!world) return;
    if (engine::SceneObject* root = LiveRound(*world)) world->Destroy(root);
    builtRoot = nullptr;
    RestoreCameras(*world);
}

engine::SceneObject* BuildRound(bool colourSymbols, std::optional<int> lifeNum, std::optional<double> seconds) {
    engine::World* world = engine::World::Current();
    if (!world) throw std::runtime_error("GameRound.Build: no world is running");
    zintra::BubbleSystemAsset asset;
    // Checked before anything changes, so that a refused call leaves the world as it was.
    if (lifeNum) {
        if (*lifeNum < 1 || *lifeNum > 99) throw std::runtime_error("GameRound.Build: lifeNum must be 1 to 99");
        asset.lifeNum = *lifeNum;
    }
    if (seconds) {
        if (!(*seconds >= 1.0 && *seconds <= 3600.0)) throw std::runtime_error("GameRound.Build: seconds must be 1 to 3600");
        asset.timeCountdownMaxNum = static_cast<float>(*seconds);
    }
    // A round still going down would clear the new round's instances when it goes.
    for (std::size_t i = 0; i < world->rootCount(); ++i)
        if (world->GetRoot(i)->name() == "Round")
            throw std::runtime_error("GameRound.Build: a round scene is still up");
    for (std::size_t i = 0; i < world->rootCount(); ++i) {
        engine::SceneObject* root = world->GetRoot(i);
        if (root->name() == "UICamera" && root->activeSelf()) {
            root->SetActive(false);
            setAside.push_back(root);
        }
    }
    zintra::art::RoundArtSettings art;
    art.colourSymbols = colourSymbols;
    zintra::InstallRoundSprites(zintra::art::GenerateRoundSprites(art));
    builtRoot = zintra::BuildRoundScene(*world, asset).root;
    return builtRoot;
}

struct GameRound {};
struct PlayerPrefs {};

}  // namespace

ZINTRA_LUA_BINDING(Game) {
    b.Class<GameRound>("GameRound")
        .Function("Build", &BuildRound)
        .Function("Destroy", &DestroyRound)
        .Function("IsUp", [] {
            engine::World* world = engine::World::Current();
            return world && LiveRound(*world) != nullptr;
        });

    b.Class<PlayerPrefs>("PlayerPrefs")
        .Function("HasKey", [](const std::string& k) { return engine::Prefs().HasKey(k); })
        .Function("GetInt", [](const std::string& k, std::optional<int> d) { return engine::Prefs().GetInt(k, d.value_or(0)); })
        .Function("SetInt", [](const std::string& k, int v) { engine::Prefs().SetInt(k, v); })
        .Function("GetString", [](const std::string& k, std::optional<std::string> d) {
            return engine::Prefs().GetString(k, d.value_or(std::string()));
        })
        .Function("SetString", [](const std::string& k, const std::string& v) { engine::Prefs().SetString(k, v); })
        .Function("DeleteKey", [](const std::string& k) { engine::Prefs().DeleteKey(k); });

    // The player-facing texts the native side shows, so that the scripts' notices say the same.
    using zintra::LanguageConst;
    b.Class<LanguageConst>("LanguageConst")
        .Constant("tipsTitle", std::string(LanguageConst::tipsTitle))
        .Constant("textOk", std::string(LanguageConst::textOk))
        .Constant("textExit", std::string(LanguageConst::textExit))
        .Constant("textIntnetErro", std::string(LanguageConst::textIntnetErro))
        .Constant("descIntnetErro", std::string(LanguageConst::descIntnetErro))
        .Constant("textRetry", std::string(LanguageConst::textRetry));
}
