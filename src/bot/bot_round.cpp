#include "src/bot/bot_round.h"

#include "engine/core/world.h"
#include "src/replay/headless_round.h"
#include "src/round/board/bubble_system.h"
#include "src/round/scene/game_countdown.h"
#include "src/round/scene/round_scene.h"
#include "src/round/scene/score_system.h"

namespace zintra {

BotRoundResult PlayBotRound(const RoundSetup& setup, const AutoplaySettings& bot, const BotRoundOptions& options) {
    BotRoundResult result;
    HeadlessRound round(options.round);
    round.Build(setup.settings, setup.scene);
    RoundScene& scene = round.scene();
    engine::World& world = round.world();
    bool ended = false;
    scene.board->SetEndGameAction([&] { ended = true; });
    if (std::string refused; !round.Start(setup, refused)) return result;
    result.started = true;
    scene.countdown->BeginCountDown();
    AutoplayBot* player = AutoplayBot::Attach(world, bot);

    // The round's length, then time for a shot fired at the last moment (a shallow aim with
    // twenty wall points flies for about seven seconds) and the end delays (at most 3 s). In
    // seconds of play, not frames: a device's clock gives frames of any length.
    const double limit =
        options.limitSeconds > 0.0 ? options.limitSeconds : static_cast<double>(setup.settings.timeCountdownMaxNum) + 12.0;
    while (!ended && world.time.time < limit) world.Frame();

    result.ended = ended;
    result.gameVideo = scene.board->gameVideo.ToJson();
    result.score = scene.score->score;
    result.gameScore = scene.score->gameScore;
    result.timeBonusScore = scene.score->timeBonusScore;
    result.clearBoardScore = scene.score->clearBoardScore;
    result.isAllCleared = scene.board->isAllCleared;
    result.isOutSpace = scene.board->isOutSpace;
    result.shots = player->shotsFired;
    result.swaps = player->swaps;
    return result;
}

}  // namespace zintra
