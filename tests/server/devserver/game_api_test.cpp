// The game calls of the dev server, over real signed HTTP on 127.0.0.1: login, rounds handed
// out and judged against the server's own seeds, payment at most once, and state that outlives
// a restart.
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <gtest/gtest.h>
#include <httplib.h>

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <regex>
#include <thread>

#include "server/devserver/dev_server.h"
#include "server/devserver/game_client.h"
#include "server/devserver/request_checks.h"
#include "src/bot/bot_round.h"
#include "src/replay/replay_record.h"
#include "tests/server/devserver/older_state.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

using Json = nlohmann::ordered_json;

class GameApiTest : public ::testing::Test {
protected:
    void SetUp() override { StartServer(); }

    void StartServer() {
        dev::DevServerOptions o;
        o.game.state = dir / "state.sqlite";
        o.game.seconds = 20.0f;  // short rounds keep the bot quick
        server = std::make_unique<dev::DevServer>(o);
        ASSERT_TRUE(server->Start());
    }
    void RestartServer() {
        server.reset();
        StartServer();
    }

    dev::GameClient Client(const std::string& device) {
        dev::GameClient c(server->port(), std::string(GameConst::SERVER_KEY()));
        c.udid = device;
        return c;
    }
    // Logs the client in and keeps its token.
    Json Login(dev::GameClient& c) {
        Json answer = c.Call("login");
        EXPECT_EQ(answer["code"], 0) << answer.dump();
        c.token = answer["data"]["token"];
        return answer["data"];
    }

    // The bot plays the round the server handed out, from the seeds in its answer.
    static BotRoundResult Play(const Json& round, uint64_t botSeed = 7) {
        RoundSetup s = dev::ServedRoundSetup(round);
        BotRoundResult played = PlayBotRound(s, {botSeed, 0.4f});
        EXPECT_TRUE(played.started);
        return played;
    }

    // Each submission a call of its own: the same signed call again within its second would be a
    // retry, answered with the first call's answer without running again.
    static Json Submit(dev::GameClient& c, const std::string& id, const std::string& video, int score) {
        static std::atomic<int> calls{0};
        return c.Call("round/submit", {{"round_id", id}, {"gameVideo", video}, {"score", std::to_string(score)},
                                       {"attempt", std::to_string(++calls)}});
    }

    test::TempDir dir;
    std::unique_ptr<dev::DevServer> server;
};

TEST_F(GameApiTest, AVerifiedRoundIsPaidOnceAndListed) {
    dev::GameClient c = Client("device-a");
    const Json login = Login(c);
    EXPECT_EQ(login["player"]["balance"], 0);
    EXPECT_FALSE(login["token"].get<std::string>().empty());

    const Json round = c.Call("round/start")["data"];
    ASSERT_TRUE(round.is_object());
    EXPECT_EQ(round["colors"], 5);
    EXPECT_EQ(round["lifeNum"], 4);
    const std::string id = round["round_id"];
    const BotRoundResult played = Play(round);
    ASSERT_GT(played.score, 0);

    const Json verdict = Submit(c, id, played.gameVideo, played.score);
    ASSERT_EQ(verdict["code"], 0) << verdict.dump();
    EXPECT_EQ(verdict["data"]["verdict"], "valid") << verdict.dump();
    EXPECT_EQ(verdict["data"]["score"], played.score);
    const int64_t prize = played.score / 100;
    EXPECT_EQ(verdict["data"]["prize"], prize);
    EXPECT_EQ(verdict["data"]["balance"], prize);
    EXPECT_EQ(c.Call("user/balance")["data"]["balance"], prize);

    // The same round again pays nothing more.
    EXPECT_EQ(Submit(c, id, played.gameVideo, played.score)["code"], dev::kGameAlreadySubmitted);
    EXPECT_EQ(c.Call("user/balance")["data"]["balance"], prize);

    const Json history = c.Call("round/history")["data"]["rounds"];
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["round_id"], id);
    EXPECT_EQ(history[0]["verdict"], "valid");
    EXPECT_EQ(history[0]["prize"], prize);
}

TEST_F(GameApiTest, ARetryGetsTheFirstAnswerWithoutRunningAgainWhileReadsStayFresh) {
    dev::GameClient c = Client("device-r");
    Login(c);
    // A retry resends the call exactly: the same parameters and the same timestamp.
    const std::string at = std::to_string(dev::UnixSeconds());
    const Json round = c.Call("round/start", {{"timestamp", at}});
    ASSERT_EQ(round["code"], 0) << round.dump();
    EXPECT_EQ(c.Call("round/start", {{"timestamp", at}}), round);
    const Json balanceBefore = c.Call("user/balance", {{"timestamp", at}});
    EXPECT_EQ(balanceBefore["data"]["balance"], 0);

    const BotRoundResult played = Play(round["data"]);
    ASSERT_GT(played.score, 0);
    const std::vector<std::pair<std::string, std::string>> submit = {
        {"round_id", round["data"]["round_id"]}, {"gameVideo", played.gameVideo}, {"score", std::to_string(played.score)},
        {"timestamp", at}};
    const Json paid = c.Call("round/submit", submit);
    ASSERT_EQ(paid["data"]["verdict"], "valid") << paid.dump();
    // The answer was lost on the way: the retry is told the same, not "already submitted", and
    // the round is paid once.
    EXPECT_EQ(c.Call("round/submit", submit), paid);
    const int64_t prize = played.score / 100;
    // The same read again runs again and sees the payment.
    EXPECT_EQ(c.Call("user/balance", {{"timestamp", at}})["data"]["balance"], prize);
    EXPECT_EQ(c.Call("round/history")["data"]["rounds"].size(), 1u);
}

TEST_F(GameApiTest, RecordsThatDoNotFitTheIssuedRoundPayNothing) {
    dev::GameClient c = Client("device-b");
    Login(c);
    const Json first = c.Call("round/start")["data"];
    const BotRoundResult played = Play(first);
    ASSERT_FALSE(played.gameVideo.empty());

    struct Case {
        const char* what;
        bool sameRound;  // submitted for the round it was played on
        std::string video;
        int score;
    };
    // A shot's points raised by one: the board awards what it awards.
    Json tampered = Json::parse(played.gameVideo);
    ASSERT_FALSE(tampered["actions"].empty());
    tampered["actions"][0][3] = tampered["actions"][0][3].get<int>() + 1;
    const Case cases[] = {
        {"tampered points", true, tampered.dump(), played.score + 1},
        // A genuine record of the first round is no record of a second one with other seeds,
        // whatever the client would claim about seeds.
        {"another round's record", false, played.gameVideo, played.score},
        {"a claimed score above the record's", false, played.gameVideo, played.score + 500},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string id = k.sameRound ? first["round_id"].get<std::string>()
                                           : c.Call("round/start", {{"attempt", k.what}})["data"]["round_id"].get<std::string>();
        const Json v = Submit(c, id, k.video, k.score);
        ASSERT_EQ(v["code"], 0) << v.dump();
        EXPECT_EQ(v["data"]["verdict"], "invalid") << v.dump();
        EXPECT_FALSE(v["data"]["reason"].get<std::string>().empty());
        EXPECT_EQ(v["data"]["prize"], 0);
    }
    EXPECT_EQ(c.Call("user/balance")["data"]["balance"], 0);
}

TEST_F(GameApiTest, RefusesForeignUnknownAndMalformedSubmissions) {
    dev::GameClient a = Client("device-c"), b = Client("device-d");
    Login(a);
    Login(b);
    const std::string id = a.Call("round/start")["data"]["round_id"];
    const std::string video = R"({"actions":[],"remain":[1200,""]})";

    EXPECT_EQ(Submit(b, id, video, 0)["code"], dev::kGameOtherPlayer);
    EXPECT_EQ(Submit(a, "0123456789abcdef0123456789abcdef", video, 0)["code"], dev::kGameUnknownRound);
    EXPECT_EQ(Submit(a, id, "{not json", 0)["code"], dev::kGameBadParams);
    EXPECT_EQ(a.Call("round/submit", {{"round_id", id}})["code"], dev::kGameBadParams);
    EXPECT_EQ(a.Call("round/history", {{"limit", "0"}})["code"], dev::kGameBadParams);
    // None of these used the round up: its owner may still submit it.
    EXPECT_EQ(Submit(a, id, video, 0)["code"], 0);
}

TEST_F(GameApiTest, TokensComeFromLoginAndAreChecked) {
    dev::GameClient c = Client("device-e");
    EXPECT_EQ(c.Call("user/balance")["code"], dev::kBadToken);  // no token yet
    c.token = "made-up";
    EXPECT_EQ(c.Call("user/balance")["code"], dev::kBadToken);
    Login(c);
    EXPECT_EQ(c.Call("user/balance")["code"], 0);
    // A new login replaces the token; the old one stops working.
    const std::string old = c.token;
    Login(c);
    EXPECT_NE(c.token, old);
    dev::GameClient stale = Client("device-e");
    stale.token = old;
    EXPECT_EQ(stale.Call("user/balance")["code"], dev::kBadToken);
    // A correctly signed call without the token is refused.
    dev::GameClient unsigned_ = Client("device-e");
    unsigned_.token = c.token;
    unsigned_.useAuth = false;
    EXPECT_EQ(unsigned_.Call("user/balance")["code"], dev::kBadToken);
}

TEST_F(GameApiTest, ConcurrentSubmissionsOfOneRoundPayOnce) {
    dev::GameClient c = Client("device-f");
    Login(c);
    const Json round = c.Call("round/start")["data"];
    const BotRoundResult played = Play(round);
    std::atomic<int> paid{0}, refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            dev::GameClient mine = Client("device-f");
            mine.token = c.token;
            const Json v = Submit(mine, round["round_id"], played.gameVideo, played.score);
            if (v["code"] == 0 && v["data"]["verdict"] == "valid") ++paid;
            if (v["code"] == dev::kGameAlreadySubmitted) ++refused;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(c.Call("user/balance")["data"]["balance"], played.score / 100);
}

TEST_F(GameApiTest, ARestartedServerKeepsPlayersRoundsAndBalances) {
    dev::GameClient c = Client("device-g");
    const Json login = Login(c);
    const Json round = c.Call("round/start")["data"];
    const BotRoundResult played = Play(round);
    ASSERT_EQ(Submit(c, round["round_id"], played.gameVideo, played.score)["data"]["verdict"], "valid");
    // A second start of its own (the same call within its second would be answered as a retry).
    const std::string open = c.Call("round/start", {{"attempt", "2"}})["data"]["round_id"];

    RestartServer();
    dev::GameClient again = Client("device-g");
    again.token = c.token;  // the token issued before the restart still works
    EXPECT_EQ(again.Call("user/balance")["data"]["balance"], played.score / 100);
    EXPECT_EQ(Submit(again, round["round_id"], played.gameVideo, played.score)["code"], dev::kGameAlreadySubmitted);
    EXPECT_EQ(again.Call("round/history")["data"]["rounds"].size(), 2u);
    const Json relogin = Login(again);
    EXPECT_EQ(relogin["player"]["id"], login["player"]["id"]);
    EXPECT_EQ(relogin["player"]["balance"], played.score / 100);
    // The round left open before the restart can still be submitted.
    EXPECT_EQ(Submit(again, open, R"({"actions":[],"remain":[1200,""]})", 0)["code"], 0);
}

TEST_F(GameApiTest, AJudgedRoundsRecordIsHandedToItsPlayerOnly) {
    dev::GameClient a = Client("device-i"), b = Client("device-j");
    Login(a);
    Login(b);
    const Json round = a.Call("round/start")["data"];
    const std::string id = round["round_id"];
    // Not judged yet: nothing to watch.
    EXPECT_EQ(a.Call("round/record", {{"round_id", id}})["code"], dev::kGameNoRecord);
    EXPECT_EQ(a.Call("round/history")["data"]["rounds"][0]["watch"], false);
    const BotRoundResult played = Play(round);
    ASSERT_EQ(Submit(a, id, played.gameVideo, played.score)["data"]["verdict"], "valid");

    const Json answer = a.Call("round/record", {{"round_id", id}});
    ASSERT_EQ(answer["code"], 0) << answer.dump();
    EXPECT_EQ(answer["data"]["round_id"], id);
    // The file zintra-verify reads: the seeds the server issued and the record it judged.
    ReplayRecord file;
    std::string parseError;
    ASSERT_TRUE(ParseReplayFile(answer["data"]["record"], file, parseError)) << parseError;
    EXPECT_EQ(file.setup.stage, round["stage"]);
    EXPECT_EQ(file.setup.prepare, round["prepare"]);
    EXPECT_EQ(file.setup.bullet, round["bullet"]);
    EXPECT_EQ(file.setup.colors, round["colors"]);
    EXPECT_EQ(file.setup.settings.lifeNum, round["lifeNum"]);
    EXPECT_EQ(file.setup.settings.timeCountdownMaxNum, round["seconds"].get<float>());
    ReplayRecord played_;
    ASSERT_TRUE(ParseGameVideoText(played.gameVideo, played_, parseError)) << parseError;
    EXPECT_EQ(file.actions.size(), played_.actions.size());
    EXPECT_EQ(file.remainBoard, played_.remainBoard);
    EXPECT_EQ(a.Call("round/history")["data"]["rounds"][0]["watch"], true);

    EXPECT_EQ(b.Call("round/record", {{"round_id", id}})["code"], dev::kGameOtherPlayer);
    EXPECT_EQ(a.Call("round/record", {{"round_id", "0123456789abcdef0123456789abcdef"}})["code"], dev::kGameUnknownRound);
    EXPECT_EQ(a.Call("round/record")["code"], dev::kGameBadParams);
}

TEST_F(GameApiTest, AStateFileFromBeforeRecordsWereKeptIsUpgradedInPlace) {
    dev::GameClient c = Client("device-k");
    Login(c);
    const Json round = c.Call("round/start")["data"];
    const BotRoundResult played = Play(round);
    ASSERT_EQ(Submit(c, round["round_id"], played.gameVideo, played.score)["data"]["verdict"], "valid");
    const int64_t balance = c.Call("user/balance")["data"]["balance"];

    // Back to the first version of the file: rounds without their records.
    server.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "state.sqlite").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, (test::kBackToVersion2 + "ALTER TABLE rounds DROP COLUMN game_video; PRAGMA user_version=1").c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    StartServer();
    dev::GameClient again = Client("device-k");
    again.token = c.token;
    EXPECT_EQ(again.Call("user/balance")["data"]["balance"], balance);
    const Json old = again.Call("round/history")["data"]["rounds"];
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0]["verdict"], "valid");
    EXPECT_EQ(old[0]["watch"], false);
    EXPECT_EQ(again.Call("round/record", {{"round_id", round["round_id"]}})["code"], dev::kGameNoRecord);
    // Rounds judged from now on keep theirs, and a second start finds the file as it left it.
    const Json next = again.Call("round/start")["data"];
    const BotRoundResult second = Play(next, 8);
    ASSERT_EQ(Submit(again, next["round_id"], second.gameVideo, second.score)["code"], 0);
    RestartServer();
    dev::GameClient later = Client("device-k");
    later.token = c.token;
    EXPECT_EQ(later.Call("round/record", {{"round_id", next["round_id"]}})["code"], 0);
}

TEST_F(GameApiTest, TheAvatarIsAPictureServedAtTheAddressGiven) {
    dev::GameClient c = Client("device-h");
    const Json login = Login(c);
    const std::string url = c.Call("user/avatar")["data"]["url"];
    EXPECT_EQ(url, login["player"]["avatar"]);
    ASSERT_EQ(url.rfind(server->baseUrl(), 0), 0u) << url;
    httplib::Client http("127.0.0.1", server->port());
    const auto res = http.Get("/api/" + url.substr(server->baseUrl().size()));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(res->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(http.Get("/api/avatar/999999.png")->status, 404);
}

TEST_F(GameApiTest, EveryRequestGetsOneLogLineWithoutItsSecrets) {
    std::mutex mutex;
    std::vector<std::string> lines;
    server->Configure([&](dev::DevServerOptions& o) {
        o.onRequestLine = [&](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
    });
    dev::GameClient c = Client("device-log");
    Login(c);
    const Json round = c.Call("round/start")["data"];
    const BotRoundResult played = Play(round);
    ASSERT_EQ(Submit(c, round["round_id"], played.gameVideo, played.score)["code"], 0);
    const Json unknown = c.Call("round/record", {{"round_id", "no-such-round"}});
    ASSERT_NE(unknown["code"], 0);

    std::lock_guard lock(mutex);
    ASSERT_EQ(lines.size(), 4u);
    const std::regex shape(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 127\.0\.0\.1 POST /api/(\S+) code=(-?\d+) status=(\d+) \d+\.\dms( verdict=\w+)?$)");
    const std::vector<std::string> paths{"login", "round/start", "round/submit", "round/record"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, shape)) << lines[i];
        EXPECT_EQ(m[1], paths[i]) << lines[i];
        EXPECT_EQ(m[3], "200") << lines[i];
        EXPECT_EQ(lines[i].find("signature"), std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].find(c.token), std::string::npos) << lines[i];
    }
    EXPECT_TRUE(lines[2].ends_with(" verdict=valid")) << lines[2];
    EXPECT_NE(lines[3].find(" code=" + unknown["code"].dump() + " "), std::string::npos) << lines[3];
}

}  // namespace
}  // namespace zintra
