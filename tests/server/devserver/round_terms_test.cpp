// The terms a round is paid on, over real signed HTTP against the server and its SQLite file: a
// deadline after which a round is judged but not paid, one open round per player, and the
// client's word that it left a round. The server's clock is a setting here, moved by the test.
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>

#include "server/devserver/dev_server.h"
#include "server/devserver/game_client.h"
#include "server/devserver/game_store.h"
#include "server/devserver/replay_guard.h"
#include "src/bot/bot_round.h"
#include "tests/server/devserver/older_state.h"
#include "tests/server/devserver/signed_player.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

using Json = nlohmann::ordered_json;
using test::Call;

constexpr int64_t kGrace = 30;
constexpr float kSeconds = 20.0f;

class RoundTermsTest : public ::testing::Test {
protected:
    void SetUp() override { StartServer(); }

    void StartServer() {
        dev::DevServerOptions o;
        o.game.state = dir / "state.sqlite";
        o.game.seconds = kSeconds;
        o.game.submitGrace = kGrace;
        o.game.clock = [this] { return dev::UnixSeconds() + offset.load(); };
        server = std::make_unique<dev::DevServer>(o);
        ASSERT_TRUE(server->Start());
    }

    dev::GameClient Client(const std::string& device) { return test::LoggedInClient(server->port(), device); }
    Json Start(dev::GameClient& c) {
        const Json answer = Call(c, "round/start");
        EXPECT_EQ(answer["code"], 0) << answer.dump();
        return answer["data"];
    }
    static BotRoundResult Play(const Json& round) {
        RoundSetup s = dev::ServedRoundSetup(round);
        BotRoundResult played = PlayBotRound(s, {7, 0.4f});
        EXPECT_TRUE(played.started);
        EXPECT_GT(played.score, 0);
        return played;
    }
    static Json Submit(dev::GameClient& c, const Json& round, const BotRoundResult& played) {
        return Call(c, "round/submit", {{"round_id", round["round_id"]}, {"gameVideo", played.gameVideo},
                                        {"score", std::to_string(played.score)}});
    }
    static Json History(dev::GameClient& c) { return Call(c, "round/history")["data"]["rounds"]; }
    static Json Balance(dev::GameClient& c) { return Call(c, "user/balance")["data"]["balance"]; }

    // One row of the state file, as the review desk would read it.
    std::vector<std::string> Row(const std::string& id, const char* columns) {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((dir / "state.sqlite").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        const std::string sql = std::string("SELECT ") + columns + " FROM rounds WHERE id = ?1";
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                out.push_back(text ? text : "NULL");
            }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    test::TempDir dir;
    std::atomic<int64_t> offset{0};
    std::unique_ptr<dev::DevServer> server;
};

TEST_F(RoundTermsTest, ARoundSubmittedAfterItsDeadlineIsJudgedKeptAndNotPaid) {
    dev::GameClient c = Client("late-a");
    const Json round = Start(c);
    const int64_t deadline = round["deadline"];
    // Its length rounded up, the intro and the grace.
    EXPECT_GE(deadline, dev::UnixSeconds() + 20 + dev::kIntroSeconds + kGrace - 2);
    const BotRoundResult played = Play(round);

    // One second past it: judged, stored with its verdict, refused with its own code, unpaid.
    offset = deadline + 1 - dev::UnixSeconds();
    const Json late = Submit(c, round, played);
    EXPECT_EQ(late["code"], dev::kGameLate) << late.dump();
    EXPECT_FALSE(late.contains("data"));
    EXPECT_NE(late["msg"].get<std::string>().find("judged valid"), std::string::npos) << late.dump();
    EXPECT_EQ(Balance(c), 0);
    const Json listed = History(c)[0];
    EXPECT_EQ(listed["state"], "late");
    EXPECT_EQ(listed["verdict"], "valid");
    EXPECT_EQ(listed["score"], played.score);
    EXPECT_EQ(listed["prize"], 0);
    EXPECT_EQ(listed["submitted"].get<int64_t>(), deadline + 1);
    EXPECT_EQ(listed["watch"], true);
    // What a person reviewing it needs: the record, the claimed score and the times.
    EXPECT_EQ(Row(round["round_id"], "game_video, claimed_score, state"),
              (std::vector<std::string>{played.gameVideo, std::to_string(played.score), "late"}));
    // Judged once: a second submission is refused as for any judged round.
    EXPECT_EQ(Submit(c, round, played)["code"], dev::kGameAlreadySubmitted);
}

TEST_F(RoundTermsTest, ARoundSubmittedAtItsDeadlineIsPaid) {
    dev::GameClient c = Client("late-b");
    const Json round = Start(c);
    const BotRoundResult played = Play(round);
    offset = round["deadline"].get<int64_t>() - dev::UnixSeconds();
    const Json paid = Submit(c, round, played);
    ASSERT_EQ(paid["code"], 0) << paid.dump();
    EXPECT_EQ(paid["data"]["prize"], played.score / 100);
    EXPECT_EQ(History(c)[0]["state"], "done");
}

TEST_F(RoundTermsTest, ARoundPastItsDeadlineIsClosedAndStillJudgedLateWhenItComes) {
    dev::GameClient c = Client("late-c");
    const Json round = Start(c);
    const int64_t deadline = round["deadline"];
    offset = deadline + 5 - dev::UnixSeconds();
    Json listed = History(c)[0];
    EXPECT_EQ(listed["state"], "abandoned");
    EXPECT_EQ(listed["closed_by"], "deadline");
    EXPECT_EQ(listed["closed"], deadline);
    // The next start does not count it as replaced.
    const Json next = Start(c);
    EXPECT_EQ(History(c)[1]["closed_by"], "deadline");
    // An honest player whose answer was lost long ago still gets a verdict, unpaid.
    const BotRoundResult played = Play(round);
    EXPECT_EQ(Submit(c, round, played)["code"], dev::kGameLate);
    listed = History(c)[1];
    EXPECT_EQ(listed["state"], "late");
    EXPECT_EQ(listed["closed"], 0);
    EXPECT_EQ(listed["closed_by"], "");
    EXPECT_EQ(History(c)[0]["state"], "open");
    EXPECT_EQ(Balance(c), 0);
}

TEST_F(RoundTermsTest, ASecondStartAbandonsTheOpenRound) {
    dev::GameClient c = Client("start-a"), other = Client("start-b");
    const Json first = Start(c);
    const Json theirs = Start(other);
    const Json second = Start(c);
    const Json history = History(c);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]["round_id"], second["round_id"]);
    EXPECT_EQ(history[0]["state"], "open");
    EXPECT_EQ(history[1]["state"], "abandoned");
    EXPECT_EQ(history[1]["closed_by"], "start");
    EXPECT_GT(history[1]["closed"].get<int64_t>(), 0);
    EXPECT_EQ(history[1]["prize"], 0);
    // Played well or not, it is not judged.
    const BotRoundResult played = Play(first);
    const Json refused = Submit(c, first, played);
    EXPECT_EQ(refused["code"], dev::kGameAbandoned) << refused.dump();
    EXPECT_EQ(History(c)[1]["verdict"], "");
    EXPECT_EQ(Balance(c), 0);
    // Another player's open round is not theirs to close.
    EXPECT_EQ(History(other)[0]["state"], "open");
    EXPECT_EQ(History(other)[0]["round_id"], theirs["round_id"]);
    // The new one is paid as any.
    const BotRoundResult again = Play(second);
    EXPECT_EQ(Submit(c, second, again)["code"], 0);
}

TEST_F(RoundTermsTest, TheAbandonCallClosesAnOpenRoundOnceAndRefusesWhatIsNotTheCallers) {
    dev::GameClient c = Client("abandon-a"), other = Client("abandon-b");
    const Json round = Start(c);
    const std::string id = round["round_id"];

    // Refused, and nothing changes.
    struct Refusal {
        const char* what;
        dev::GameClient* caller;
        std::vector<std::pair<std::string, std::string>> params;
        int32_t code;
    };
    const Refusal refusals[] = {
        {"no round named", &c, {}, dev::kGameBadParams},
        {"an empty id", &c, {{"roundId", ""}}, dev::kGameBadParams},
        {"two ids that differ", &c, {{"roundId", id}, {"round_id", "0123456789abcdef0123456789abcdef"}}, dev::kGameBadParams},
        {"an unknown round", &c, {{"roundId", "0123456789abcdef0123456789abcdef"}}, dev::kGameUnknownRound},
        {"another player's round", &other, {{"roundId", id}}, dev::kGameOtherPlayer},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        const Json answer = Call(*r.caller, "round/abandon", r.params);
        EXPECT_EQ(answer["code"], r.code) << answer.dump();
        EXPECT_FALSE(answer["msg"].get<std::string>().empty());
        EXPECT_EQ(History(c)[0]["state"], "open");
    }

    // Closed at once; the same call again gets the first answer, a new one finds it closed.
    const std::string at = std::to_string(dev::UnixSeconds());
    const Json closed = c.Call("round/abandon", {{"roundId", id}, {"timestamp", at}});
    ASSERT_EQ(closed["code"], 0) << closed.dump();
    EXPECT_EQ(closed["data"], (Json{{"round_id", id}, {"state", "abandoned"}}));
    EXPECT_EQ(c.Call("round/abandon", {{"roundId", id}, {"timestamp", at}}), closed);
    EXPECT_EQ(Call(c, "round/abandon", {{"round_id", id}})["data"]["state"], "abandoned");
    const Json listed = History(c)[0];
    EXPECT_EQ(listed["state"], "abandoned");
    EXPECT_EQ(listed["closed_by"], "abandon");
    EXPECT_EQ(Submit(c, round, Play(round))["code"], dev::kGameAbandoned);

    // A judged round is not changed by it.
    const Json next = Start(c);
    const BotRoundResult played = Play(next);
    ASSERT_EQ(Submit(c, next, played)["code"], 0);
    const Json judged = Call(c, "round/abandon", {{"roundId", next["round_id"]}});
    EXPECT_EQ(judged["code"], 0);
    EXPECT_EQ(judged["data"]["state"], "done");
    EXPECT_EQ(History(c)[0]["prize"], played.score / 100);
    EXPECT_EQ(Balance(c), played.score / 100);
}

TEST_F(RoundTermsTest, AVersion2FileReopensTheRoundsItLeftBeingJudged) {
    dev::GameClient c = Client("upgrade-a");
    const Json round = Start(c);
    const BotRoundResult played = Play(round);
    // A server of version 2 claimed it, kept no record with the claim, and died.
    server.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "state.sqlite").c_str(), &db), SQLITE_OK);
    const std::string downgrade =
        test::kBackToVersion2 + "UPDATE rounds SET state = 'verifying'; DROP INDEX rounds_by_state; PRAGMA user_version=2";
    EXPECT_EQ(sqlite3_exec(db, downgrade.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    StartServer();
    dev::GameClient again(server->port(), std::string(GameConst::SERVER_KEY()));
    again.udid = c.udid;
    again.token = c.token;
    const Json listed = History(again)[0];
    EXPECT_EQ(listed["state"], "open");
    EXPECT_EQ(listed["deadline"], listed["started"].get<int64_t>() + 20 + dev::kIntroSeconds + dev::kDefaultSubmitGrace);
    const Json paid = Submit(again, round, played);
    ASSERT_EQ(paid["code"], 0) << paid.dump();
    EXPECT_EQ(paid["data"]["prize"], played.score / 100);
}

}  // namespace
}  // namespace zintra
