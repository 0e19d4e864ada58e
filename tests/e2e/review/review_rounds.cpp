// review_rounds: plays rounds on a running zintra-devserver for the review desk's browser test,
// as the game would (login, round/start, the bot's round, round/submit), and reads balances.
//
//   review_rounds PORT DEVICE play THINK [late]   one round: THINK seconds a shot (0: as soon as
//                                                  the shooter allows); "late" submits it one
//                                                  second after its deadline
//   review_rounds PORT DEVICE balance              the player's balance and history
//
// Prints one JSON object. Signs with the build settings' server key.
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <unistd.h>

#include "server/devserver/game_client.h"
#include "server/devserver/replay_guard.h"
#include "src/bot/bot_round.h"

using Json = nlohmann::ordered_json;

namespace {

// Calls alike within one second would be answered as retries of the first (the server's replay
// guard): every call of this program carries its own "attempt".
std::string Attempt() {
    static int n = 0;
    return std::to_string(::getpid()) + "-" + std::to_string(++n);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: review_rounds PORT DEVICE play THINK [late] | balance\n");
        return 2;
    }
    zintra::dev::GameClient c(std::stoi(argv[1]), std::string(zintra::GameConst::SERVER_KEY()));
    c.udid = argv[2];
    const Json login = c.Call("login", {{"attempt", Attempt()}});
    if (login.is_null() || login["code"] != 0) {
        std::fprintf(stderr, "review_rounds: login failed: %s\n", login.dump().c_str());
        return 1;
    }
    c.token = login["data"]["token"];
    const std::string mode = argv[3];
    if (mode == "balance") {
        const Json balance = c.Call("user/balance", {{"attempt", Attempt()}}), history = c.Call("round/history", {{"limit", "100"}, {"attempt", Attempt()}});
        std::printf("%s\n", Json{{"player", login["data"]["player"]["id"]},
                                 {"balance", balance["data"]["balance"]},
                                 {"rounds", history["data"]["rounds"]}}
                                .dump()
                                .c_str());
        return 0;
    }
    if (mode != "play" || argc < 5) return 2;
    const Json round = c.Call("round/start", {{"attempt", Attempt()}})["data"];
    zintra::RoundSetup s = zintra::dev::ServedRoundSetup(round);
    zintra::AutoplaySettings bot{7, std::stof(argv[4])};
    if (bot.thinkTime < 0.1f) bot.RaceTheClock();
    const zintra::BotRoundResult played = zintra::PlayBotRound(s, bot);
    if (argc > 5 && std::string(argv[5]) == "late") {
        const int64_t wait = round["deadline"].get<int64_t>() + 1 - zintra::dev::UnixSeconds();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::seconds(wait) + std::chrono::milliseconds(200));
    }
    const Json answer = c.Call("round/submit", {{"round_id", round["round_id"]}, {"gameVideo", played.gameVideo}, {"attempt", Attempt()}});
    const Json history = c.Call("round/history", {{"attempt", Attempt()}});
    Json listed;
    for (const Json& r : history["data"]["rounds"])
        if (r["round_id"] == round["round_id"]) listed = r;
    std::printf("%s\n", Json{{"round_id", round["round_id"]},
                             {"player", login["data"]["player"]["id"]},
                             {"code", answer["code"]},
                             {"state", listed["state"]},
                             {"verdict", listed["verdict"]},
                             {"score", listed["score"]}}
                            .dump()
                            .c_str());
    return 0;
}
