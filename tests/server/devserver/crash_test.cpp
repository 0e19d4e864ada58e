// A server killed while it judges loses no round and pays none twice: the program as built, with
// its SQLite file, is killed (SIGKILL) during concurrent honest submissions, started again on the
// same file, and every submission is retried as the game retries (the same call again).
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "server/devserver/game_client.h"
#include "server/devserver/replay_guard.h"
#include "src/bot/bot_round.h"
#include "tests/support/temp_dir.h"

namespace zintra::dev {
namespace {

using Json = nlohmann::ordered_json;

// The program on any free port; port() is the one it printed.
class Program {
public:
    Program(const std::filesystem::path& content, const std::filesystem::path& state) {
        int out[2];
        if (::pipe(out) != 0) return;
        const std::string contentArg = content.string(), stateArg = state.string();
        // One judge, so that submissions queue up behind it and a kill finds rounds being judged.
        std::vector<std::string> args = {ZINTRA_DEVSERVER, "--port", "0", "--content", contentArg, "--state", stateArg,
                                         "--judges", "1"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            // A test that dies on the way takes its server with it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        if (pid_ < 0) {
            ::close(out[0]);
            return;
        }
        // "... on http://127.0.0.1:P/api/, admin backend on ...", once it listens.
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        const auto at = line.find("127.0.0.1:");
        if (at != std::string::npos) port_ = std::atoi(line.c_str() + at + 10);
    }
    ~Program() { Stop(SIGTERM); }
    void Stop(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

struct Submission {
    std::vector<std::pair<std::string, std::string>> params;  // exactly as sent, timestamp included
    Json answer;                                              // null when none came
};

struct Player {
    std::string udid, token;
    std::vector<Submission> sent;
};

int64_t CountRounds(const std::filesystem::path& state, const char* where) {
    sqlite3* db = nullptr;
    int64_t n = -1;
    if (sqlite3_open(state.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = std::string("SELECT count(*) FROM rounds WHERE ") + where;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

TEST(Crash, AKillDuringJudgingLosesNoRoundAndPaysNoneTwice) {
    // Requests in flight when the server dies write to a closed connection.
    ::signal(SIGPIPE, SIG_IGN);
    test::TempDir content, dir;
    const std::filesystem::path state = dir / "state.sqlite";
    auto program = std::make_unique<Program>(content.path(), state);
    ASSERT_GT(program->port(), 0);
    const std::string key(GameConst::SERVER_KEY());

    // Every player plays a round first; then all submit at once, queueing behind the one judge.
    constexpr int kPlayers = 48;
    constexpr int kAnswersBeforeKill = 6;
    std::vector<Player> players(kPlayers);
    for (int p = 0; p < kPlayers; ++p) {
        Player& me = players[static_cast<std::size_t>(p)];
        GameClient c(program->port(), key);
        c.udid = me.udid = "crash-" + std::to_string(p);
        const Json login = c.Call("login");
        ASSERT_EQ(login["code"], 0) << login.dump();
        c.token = me.token = login["data"]["token"];
        const Json start = c.Call("round/start");
        ASSERT_EQ(start["code"], 0) << start.dump();
        const Json& round = start["data"];
        RoundSetup s = dev::ServedRoundSetup(round);
        const BotRoundResult played = PlayBotRound(s, {static_cast<uint64_t>(p + 1), 0.4f});
        ASSERT_TRUE(played.started);
        me.sent.push_back({{{"round_id", round["round_id"]},
                            {"gameVideo", played.gameVideo},
                            {"score", std::to_string(played.score)},
                            {"timestamp", std::to_string(UnixSeconds())}},
                           nullptr});
    }
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (Player& me : players)
        threads.emplace_back([&] {
            GameClient c(program->port(), key);
            c.udid = me.udid;
            c.token = me.token;
            Submission& sub = me.sent.front();
            sub.answer = c.Call("round/submit", sub.params);
            if (!sub.answer.is_null()) ++answered;
        });
    while (answered < kAnswersBeforeKill) std::this_thread::yield();
    program->Stop(SIGKILL);
    for (auto& t : threads) t.join();

    // The kill found rounds claimed and not judged.
    EXPECT_GT(CountRounds(state, "state = 'verifying'"), 0);

    program = std::make_unique<Program>(content.path(), state);
    ASSERT_GT(program->port(), 0);
    EXPECT_EQ(CountRounds(state, "state = 'verifying'"), 0);
    int unanswered = 0;
    for (Player& me : players) {
        SCOPED_TRACE(me.udid);
        GameClient c(program->port(), key);
        c.udid = me.udid;
        c.token = me.token;
        int64_t paid = 0;
        for (const Submission& sub : me.sent) {
            const Json retry = c.Call("round/submit", sub.params);
            ASSERT_EQ(retry["code"], 0) << retry.dump();
            EXPECT_EQ(retry["data"]["verdict"], "valid") << retry.dump();
            // An answer given before the kill is given again, balance and all.
            if (sub.answer.is_null()) ++unanswered;
            else EXPECT_EQ(retry["data"], sub.answer["data"]);
            paid += retry["data"]["prize"].get<int64_t>();
        }
        EXPECT_EQ(c.Call("user/balance")["data"]["balance"], paid);
        const Json history = c.Call("round/history", {{"limit", "100"}});
        for (const Json& r : history["data"]["rounds"])
            EXPECT_TRUE(r["state"] == "done" || r["state"] == "open" || r["state"] == "abandoned") << r.dump();
    }
    EXPECT_GT(unanswered, 0);
}

}  // namespace
}  // namespace zintra::dev
