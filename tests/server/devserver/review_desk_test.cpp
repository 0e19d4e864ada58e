// The review desk over real HTTP against the server and its SQLite file: the login and its
// session, the queue of rounds kept for a person, settling them (paid once, whatever races),
// the bad-input table, a player's rounds side by side, the contact sheet and the upgrade of a
// version 3 state file. The server's clock is a setting here, moved by the test.
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <thread>

#include "server/devserver/dev_server.h"
#include "server/devserver/game_client.h"
#include "server/devserver/game_store.h"
#include "server/devserver/review_pages.h"
#include "src/bot/bot_round.h"
#include "tests/server/devserver/signed_player.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

using Json = nlohmann::ordered_json;
using test::Call;

constexpr int64_t kGrace = 30;
constexpr float kSeconds = 60.0f;
// The login test tries a prefix, an upper-case copy and a copy with a space added, so this text
// has to keep its lower-case letters and that prefix.
constexpr const char* kToken = "a desk token 0123456789";

// Gives the text between the first before and the next after that follows it. A missing mark gives
// an empty string, the same as nothing between them, so callers check what they got.
std::string Between(const std::string& text, const std::string& before, const std::string& after) {
    const std::size_t a = text.find(before);
    if (a == std::string::npos) return {};
    const std::size_t b = text.find(after, a + before.size());
    return b == std::string::npos ? std::string() : text.substr(a + before.size(), b - a - before.size());
}

// An operator's browser: keeps the session cookie, never follows a redirect.
struct Desk {
    explicit Desk(int port) : http("127.0.0.1", port) {}
    httplib::Result Get(const std::string& path) {
        // Without a login no Cookie header is sent at all, which is how the tests ask as a
        // stranger.
        return cookie.empty() ? http.Get(path) : http.Get(path, {{"Cookie", cookie}});
    }
    httplib::Result Post(const std::string& path, const httplib::Params& form) {
        httplib::Headers h;
        if (!cookie.empty()) h.emplace("Cookie", cookie);
        return http.Post(path, h, form);
    }
    // Logs in; the csrf is read off the queue page as a browser's form would carry it.
    void Login(const std::string& token = kToken) {
        // The ASSERT macros return from Login alone and not from the test that called it. After a
        // failed login the test goes on with whatever cookie and csrf were set by then.
        const httplib::Result r = Post("/review/login", {{"token", token}});
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 303) << r->body;
        setCookie = r->get_header_value("Set-Cookie");
        // Keeps the name=value part and drops the attributes after the first semicolon, as a
        // browser does when it sends a cookie back. The full header stays in setCookie for the
        // tests of its attributes.
        cookie = setCookie.substr(0, setCookie.find(';'));
        const httplib::Result page = Get("/review/");
        ASSERT_TRUE(page);
        csrf = Between(page->body, "name=\"csrf\" value=\"", "\"");
        // The bad-input cases build on this length: 32 zeros are a wrong csrf of the right size,
        // and one character more is a csrf of the wrong size.
        ASSERT_EQ(csrf.size(), 32u) << page->body;
    }
    // The default note is there because the desk refuses a decision without one.
    httplib::Result Decide(const std::string& id, const std::string& action, const std::string& note = "looked at it") {
        return Post("/review/" + id + "/" + action, {{"csrf", csrf}, {"note", note}});
    }
    httplib::Client http;
    std::string cookie, setCookie, csrf;
};

class ReviewDeskTest : public ::testing::Test {
protected:
    void SetUp() override { StartServer(); }

    void StartServer(std::filesystem::path sheetProgram = {}) {
        // The old server is destroyed before its successor opens the same state file. Players and
        // rounds in that file outlive the restart, but ports must be read again from the new
        // server.
        server.reset();
        dev::DevServerOptions o;
        o.game.state = dir / "state.sqlite";
        o.game.seconds = kSeconds;
        o.game.submitGrace = kGrace;
        // The server reads its time through this function, so changing offset moves deadlines and
        // session ends without waiting. It is atomic because server threads read it while the test
        // writes it.
        o.game.clock = [this] { return dev::UnixSeconds() + offset.load(); };
        o.review.token = kToken;
        // Tests set offset to 601 to step just past this length, and the cookie's Max-Age is
        // compared with the same 600.
        o.review.sessionSeconds = 600;
        o.review.sheetProgram = std::move(sheetProgram);
        server = std::make_unique<dev::DevServer>(o);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }

    dev::GameClient Client(const std::string& device) { return test::LoggedInClient(server->port(), device); }
    // Plays one round on the server: `think` seconds a shot (0: a bot firing as soon as it can, suspicious), submitted
    // after its deadline when `late`. The round's id.
    std::string Play(dev::GameClient& c, float think, bool late = false, std::optional<int64_t> claim = std::nullopt) {
        const Json round = Call(c, "round/start")["data"];
        // The bot plays on the setup the server handed out, so the record it submits belongs to
        // the same board that the server judges.
        RoundSetup s = dev::ServedRoundSetup(round);
        AutoplaySettings bot{9, think};
        // With a think time below 0.1 the bot also races the clock; the 0.4 and 0.5 used elsewhere
        // leave it at its normal pace.
        if (think < 0.1f) bot.RaceTheClock();
        const BotRoundResult played = PlayBotRound(s, bot);
        EXPECT_GT(played.score, 0);
        const int64_t before = offset;
        // Sets the server's clock to one second past the deadline. With a deadline of 1000 and a
        // real time of 940 the offset becomes 61, and the server reads 1001.
        if (late) offset = round["deadline"].get<int64_t>() + 1 - dev::UnixSeconds();
        std::vector<std::pair<std::string, std::string>> params{{"round_id", round["round_id"]}, {"gameVideo", played.gameVideo}};
        // A score is sent only when the caller gives one. A claim that differs from the record
        // makes the round invalid.
        if (claim) params.emplace_back("score", std::to_string(*claim));
        const Json answer = Call(c, "round/submit", params);
        // The late code counts as success here, because a late round is still stored and can go to
        // the desk.
        EXPECT_TRUE(answer["code"] == 0 || answer["code"] == dev::kGameLate) << answer.dump();
        // The offset is shared by the whole server, so it is put back before anything else is
        // asked. Otherwise later rounds and desk sessions would start in the future.
        offset = before;
        return round["round_id"];
    }
    // A bot that fires as soon as it can is suspicious for its think times on most boards, not all
    // (the server's seeds are random): played again until one is. Its other rounds are valid.
    std::string Suspicious(dev::GameClient& c, int* played = nullptr) {
        // Twelve attempts bound the search. played counts every round up to and including the
        // suspicious one, so a caller can tell how many rounds the player now has.
        for (int attempt = 1; attempt <= 12; ++attempt) {
            const std::string id = Play(c, 0.0f);
            if (played) *played = attempt;
            if (Listed(c, id)["verdict"] == "suspicious") return id;
        }
        // Fails the test but still returns, with an empty id, so the checks that follow may fail
        // as well.
        ADD_FAILURE() << "no suspicious round in 12";
        return {};
    }
    static int64_t Balance(dev::GameClient& c) { return Call(c, "user/balance")["data"]["balance"]; }
    static Json Listed(dev::GameClient& c, const std::string& id) {
        // The answer is kept in a variable because the loop walks a part of it. Looping straight
        // over the call's result could leave the loop reading a destroyed temporary.
        const Json history = Call(c, "round/history");
        for (const Json& r : history["data"]["rounds"])
            if (r["round_id"] == id) return r;
        // A round missing from the history gives null. Indexing that temporary with a key gives
        // null again, so a comparison with a verdict simply fails instead of throwing.
        return nullptr;
    }
    // What a decision would change, straight from the state file.
    std::string Row(const std::string& id) {
        // Reads through a connection of its own, so it sees what the server has committed and not
        // what it holds in memory. The player's balance is part of the row, so a payment shows up
        // even if the round's columns stay the same.
        sqlite3* db = nullptr;
        sqlite3_open((dir / "state.sqlite").c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT r.review || '|' || r.review_note || '|' || r.review_prize || '|' || p.balance "
                           "FROM rounds r JOIN players p ON p.id = r.player_id WHERE r.id = ?1",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        // The text is copied into a string before the statement is finalized, since SQLite's
        // pointer is not valid after that. An unknown id gives "none".
        std::string out = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "none";
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    // Members are destroyed in reverse order: first the server, then the offset its clock reads,
    // then the folder holding its state file. Declaring them in another order could pull one away
    // while the server still uses it.
    test::TempDir dir;
    std::atomic<int64_t> offset{0};
    std::unique_ptr<dev::DevServer> server;
};

TEST_F(ReviewDeskTest, EveryPathIsLockedUntilTheTokenOpensAnExpiringSessionThatNoPageOrLogShows) {
    dev::GameClient c = Client("locked");
    const std::string id = Suspicious(c);
    Desk desk(server->adminPort());
    // A path that does not exist is listed too: before login it must answer 401 like the others,
    // so a stranger cannot learn which paths are real.
    for (const std::string& path : std::vector<std::string>{"/review/", "/review", "/review/player/1", "/review/round/" + id + "/record.json",
                                   "/review/round/" + id + "/sheet.png", "/review/nothing"}) {
        const httplib::Result r = desk.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 401) << path;
        EXPECT_EQ(r->body.find(id), std::string::npos) << path;
    }
    // Without a session the answer is 401 and not the 403 of a bad csrf, so the session is checked
    // first.
    const httplib::Result forged = desk.Post("/review/" + id + "/approve", {{"note", "x"}});
    EXPECT_EQ(forged->status, 401);
    for (const std::string& wrong : std::vector<std::string>{"", "a desk token", std::string(kToken) + " ", "A DESK TOKEN 0123456789"}) {
        const httplib::Result r = desk.Post("/review/login", {{"token", wrong}});
        EXPECT_EQ(r->status, 401) << wrong;
        EXPECT_FALSE(r->has_header("Set-Cookie")) << wrong;
    }
    // A form with no token field at all is treated like a wrong token.
    EXPECT_EQ(desk.Post("/review/login", {})->status, 401);

    desk.Login();
    EXPECT_NE(desk.setCookie.find("HttpOnly"), std::string::npos) << desk.setCookie;
    EXPECT_NE(desk.setCookie.find("SameSite=Strict"), std::string::npos) << desk.setCookie;
    EXPECT_NE(desk.setCookie.find("Max-Age=600"), std::string::npos) << desk.setCookie;
    const httplib::Result queue = desk.Get("/review/");
    ASSERT_EQ(queue->status, 200);
    EXPECT_NE(queue->body.find(id), std::string::npos);
    EXPECT_EQ(queue->body.find(kToken), std::string::npos);
    // Searches for the cookie's value alone, the part after "=", because the name by itself is no
    // secret.
    EXPECT_EQ(queue->body.find(desk.cookie.substr(desk.cookie.find('=') + 1)), std::string::npos);
    EXPECT_EQ(queue->get_header_value("Cache-Control"), "no-store");
    // The request log keeps paths only: no secret is in one.
    for (const dev::SeenRequest& s : server->seen()) {
        EXPECT_EQ(s.path.find(kToken), std::string::npos);
        EXPECT_EQ(s.path.find(desk.csrf), std::string::npos);
    }
    // Nor does the state file keep the token or the session's cookie.
    EXPECT_EQ(desk.Decide(id, "reject")->status, 200);
    // Read as raw bytes rather than by query, so the search covers every table and column of the
    // file at once.
    std::ifstream file(dir / "state.sqlite", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(kToken), std::string::npos);

    // The session ends by its clock: the page is locked again, and says why.
    offset = 601;
    // The clock now stands at least 601 seconds after the login, past the 600 the session lasts.
    // The same cookie is still sent, which lets the server say "expired" instead of just asking
    // for a login.
    const httplib::Result expired = desk.Get("/review/");
    EXPECT_EQ(expired->status, 401);
    EXPECT_NE(expired->body.find("expired"), std::string::npos);
    EXPECT_EQ(expired->body.find(id), std::string::npos);
}

TEST_F(ReviewDeskTest, TheQueueListsSuspiciousAndLateRoundsOldestFirstWithTheirReasonsAndRecord) {
    // Three players, one for each outcome, so that no round's history lookup depends on another's.
    dev::GameClient quick = Client("quick"), slow = Client("slow"), fine = Client("fine");
    const std::string suspicious = Suspicious(quick);
    // A normal think time keeps this round from looking like a bot's, so that lateness is what
    // brings it to the desk.
    const std::string late = Play(slow, 0.4f, true);
    const std::string valid = Play(fine, 0.4f);
    ASSERT_EQ(Listed(quick, suspicious)["verdict"], "suspicious");
    ASSERT_EQ(Listed(slow, late)["state"], "late");
    ASSERT_EQ(Listed(fine, valid)["verdict"], "valid");

    Desk desk(server->adminPort());
    desk.Login();
    const std::string page = desk.Get("/review/")->body;
    // The quick player may have needed several attempts, but the earlier ones were not suspicious
    // and do not wait, so the count stays at two.
    EXPECT_NE(page.find("2 rounds wait"), std::string::npos);
    // Searches for the id attribute of the round's own entry, because the bare round id also
    // stands in links and would not give the entry's position.
    const std::size_t first = page.find("id=\"round-" + suspicious), second = page.find("id=\"round-" + late);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(page.find(valid), std::string::npos);
    EXPECT_NE(page.find("median think time"), std::string::npos);
    EXPECT_NE(page.find("s after its deadline"), std::string::npos);
    // The fixture starts the server without a sheet program, and the page has to say so in place
    // of a picture.
    EXPECT_NE(page.find("without <code>--sheet-program</code>"), std::string::npos);
    EXPECT_NE(page.find("/review/player/"), std::string::npos);

    // The record is the file zintra --replay reads: the server's seeds with the judged record.
    const httplib::Result record = desk.Get("/review/round/" + late + "/record.json");
    ASSERT_EQ(record->status, 200);
    const Json file = Json::parse(record->body);
    EXPECT_TRUE(file.contains("seeds"));
    EXPECT_TRUE(file["gameVideo"].is_string());
    EXPECT_NE(record->get_header_value("Content-Disposition").find("round-" + late + ".json"), std::string::npos);
}

TEST_F(ReviewDeskTest, ApprovalPaysTheVerifiedLeastScoreOnceAndRejectionNothingBothShownInHistory) {
    dev::GameClient a = Client("settle-a"), b = Client("settle-b");
    const std::string paidRound = Suspicious(a);
    const std::string refusedRound = Play(b, 0.4f, true);
    const int64_t score = Listed(a, paidRound)["score"];
    // Taken before the race, so the later check measures this payment alone, whatever the player's
    // earlier valid rounds have earned.
    const int64_t before = Balance(a);

    // Two operators approve the same round at once, each twice: it pays once.
    Desk one(server->adminPort()), two(server->adminPort());
    one.Login();
    two.Login();
    std::atomic<int> paid{0}, refusedAgain{0};
    std::vector<std::thread> racing;
    // Each desk is listed twice, which makes four requests from two sessions. Every thread uses
    // its own client and copies just the cookie and csrf, which nobody changes during the race.
    for (Desk* d : {&one, &two, &one, &two})
        racing.emplace_back([&, d] {
            Desk mine(server->adminPort());
            mine.cookie = d->cookie;
            mine.csrf = d->csrf;
            const httplib::Result r = mine.Decide(paidRound, "approve", "fast but human");
            if (r && r->status == 200) ++paid;
            // A request that got no answer raises neither counter. One 200 and three 409 therefore
            // also prove that all four were answered.
            if (r && r->status == 409) ++refusedAgain;
        });
    for (auto& t : racing) t.join();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(refusedAgain, 3);
    // The prize is the score divided by 100 in whole numbers, so a score of 4820 pays 48.
    EXPECT_EQ(Balance(a), before + score / 100);
    const Json approved = Listed(a, paidRound);
    EXPECT_EQ(approved["review"], "paid after review");
    EXPECT_EQ(approved["review_note"], "fast but human");
    EXPECT_EQ(approved["prize"], score / 100);
    EXPECT_GT(approved["reviewed"].get<int64_t>(), 0);

    const httplib::Result reject = one.Decide(refusedRound, "reject", "a bot");
    ASSERT_EQ(reject->status, 200);
    EXPECT_NE(reject->body.find("nothing paid"), std::string::npos);
    // This player's one round was late, which paid nothing when it was submitted, and the
    // rejection leaves it so.
    EXPECT_EQ(Balance(b), 0);
    const Json refused = Listed(b, refusedRound);
    EXPECT_EQ(refused["review"], "refused after review");
    EXPECT_EQ(refused["prize"], 0);
    // Settled rounds leave the queue; the decision keeps the session's public name only.
    EXPECT_NE(one.Get("/review/")->body.find("0 rounds wait"), std::string::npos);
    // The first 16 characters are exactly the review state, the note and the leading digit of the
    // prize. The cut leaves out the balance that follows.
    EXPECT_EQ(Row(refusedRound).substr(0, 16), "rejected|a bot|0");
}

TEST_F(ReviewDeskTest, BadInputGetsAClearAnswerAndChangesNothing) {
    dev::GameClient c = Client("bad");
    // This round stays undecided through the whole test. Most of the bad requests aim at it, so
    // one that slipped through would change its row.
    const std::string kept = Suspicious(c);
    const std::string valid = Play(c, 0.4f);
    const std::string settled = Suspicious(c);
    // Late, and claiming a score its record does not give: listed, never payable.
    const std::string lateInvalid = Play(c, 0.4f, true, 1);
    ASSERT_EQ(Listed(c, lateInvalid)["verdict"], "invalid");
    Desk desk(server->adminPort());
    desk.Login();
    // Settled before the snapshots are taken, so that this one proper decision is not counted as a
    // change.
    const httplib::Result first = desk.Decide(settled, "reject");
    ASSERT_EQ(first->status, 200) << first->body;
    const std::string keptBefore = Row(kept), validBefore = Row(valid), settledBefore = Row(settled),
                      invalidBefore = Row(lateInvalid);
    const int64_t balance = Balance(c);

    // Several cases share a status, so says holds a piece of the answer that tells the reasons
    // apart: a settled round and a valid one both give 409.
    struct Case {
        std::string what, path;
        httplib::Params form;
        int status;
        std::string says;
    };
    // It has the shape of a round id but belongs to no round, unlike the next case, which does not
    // even have the shape.
    const std::string unknown(32, 'a');
    // Each row is wrong in one respect and correct in the rest, so the answer can be traced to
    // that one check. The long note has 2001 characters, one more than allowed.
    const Case cases[] = {
        {"unknown round", "/review/" + unknown + "/approve", {{"csrf", desk.csrf}, {"note", "n"}}, 404, "No round"},
        {"not a round id", "/review/NOT-A-ROUND/approve", {{"csrf", desk.csrf}, {"note", "n"}}, 404, "No round"},
        {"settled round", "/review/" + settled + "/approve", {{"csrf", desk.csrf}, {"note", "n"}}, 409, "settled before"},
        {"valid round", "/review/" + valid + "/approve", {{"csrf", desk.csrf}, {"note", "n"}}, 409, "neither suspicious nor late"},
        {"valid round rejected", "/review/" + valid + "/reject", {{"csrf", desk.csrf}, {"note", "n"}}, 409, "neither"},
        {"no csrf", "/review/" + kept + "/approve", {{"note", "n"}}, 403, "csrf"},
        {"wrong csrf", "/review/" + kept + "/approve", {{"csrf", std::string(32, '0')}, {"note", "n"}}, 403, "csrf"},
        {"csrf of the wrong length", "/review/" + kept + "/approve", {{"csrf", desk.csrf + "0"}, {"note", "n"}}, 403, "csrf"},
        {"no note", "/review/" + kept + "/approve", {{"csrf", desk.csrf}}, 400, "note"},
        {"blank note", "/review/" + kept + "/reject", {{"csrf", desk.csrf}, {"note", "  \n"}}, 400, "note"},
        {"late invalid round approved", "/review/" + lateInvalid + "/approve", {{"csrf", desk.csrf}, {"note", "n"}}, 409,
         "can be rejected, never paid"},
        {"note too long", "/review/" + kept + "/approve", {{"csrf", desk.csrf}, {"note", std::string(2001, 'n')}}, 400,
         "longer than 2000"},
        {"unknown action", "/review/" + kept + "/pay", {{"csrf", desk.csrf}, {"note", "n"}}, 404, "no such form"},
    };
    for (const Case& c : cases) {
        const httplib::Result r = desk.Post(c.path, c.form);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
        EXPECT_NE(r->body.find(c.says), std::string::npos) << c.what << ": " << r->body;
    }
    // Another session's csrf is not this one's.
    Desk other(server->adminPort());
    // A second login with the same token gets a csrf of its own. It is valid for that session, yet
    // sent with the first one's cookie it must be refused.
    other.Login();
    EXPECT_EQ(desk.Post("/review/" + kept + "/approve", {{"csrf", other.csrf}, {"note", "n"}})->status, 403);
    // An expired session: even its own csrf opens nothing.
    offset = 601;
    // The csrf is the right one here, so the 401 comes from the session's age alone.
    const httplib::Result expired = desk.Decide(kept, "approve");
    EXPECT_EQ(expired->status, 401);
    EXPECT_NE(expired->body.find("expired"), std::string::npos);
    // Together the rows and the balance show that none of the refused requests left a trace,
    // neither a note nor a payment.
    EXPECT_EQ(Row(kept), keptBefore);
    EXPECT_EQ(Row(valid), validBefore);
    EXPECT_EQ(Row(settled), settledBefore);
    EXPECT_EQ(Row(lateInvalid), invalidBefore);
    EXPECT_EQ(Balance(c), balance);
}

TEST_F(ReviewDeskTest, APlayersPageShowsEveryRoundWithItsSignalsAgainstAllPlayers) {
    dev::GameClient bot = Client("page-bot"), person = Client("page-person");
    // Suspicious may play several rounds before it finds one, and the page lists them all, so both
    // counts are needed. With 1 and 3 attempts the page must say "4 judged rounds".
    int first = 0, second = 0;
    Suspicious(bot, &first);
    Suspicious(bot, &second);
    Play(person, 0.5f);
    // Logging in again with the same client returns the existing player, which is a way to learn
    // the id that the page's path needs.
    const int64_t botId = std::stoll(Call(bot, "login")["data"]["player"]["id"].get<std::string>());
    Desk desk(server->adminPort());
    desk.Login();
    const httplib::Result page = desk.Get("/review/player/" + std::to_string(botId));
    ASSERT_EQ(page->status, 200);
    EXPECT_NE(page->body.find(std::to_string(first + second) + " judged rounds"), std::string::npos) << page->body;
    EXPECT_NE(page->body.find("suspicious"), std::string::npos);
    // Against the one other player: quicker, so at the bottom of the think times.
    const std::string signals = Between(page->body, "id=\"signals\"", "</table>");
    EXPECT_NE(signals.find("percentile 0 of 2 players"), std::string::npos) << signals;
    // An id that no player has is a 404, and text that is not a number must not come back in the
    // page as markup.
    EXPECT_EQ(desk.Get("/review/player/999")->status, 404);
    EXPECT_EQ(desk.Get("/review/player/x%3Cscript%3E")->body.find("<script>"), std::string::npos);
}

// The figures behind the standings, pinned.
TEST(ReviewSignals, MediansSharesAndPercentiles) {
    // Builds a round with just the fields the signals use. The leading true marks its figures as
    // known.
    const auto round = [](const char* verdict, int64_t score, std::optional<double> think, int64_t scoring, int64_t narrow) {
        dev::RoundOutcome r;
        r.verdict = verdict;
        r.score = score;
        r.figures = {true, think, scoring, narrow};
        return r;
    };
    // The three rounds that count have think times 0.5, 0.1 and 0.3, so the median is 0.3; with
    // the invalid one it would be 0.2. Narrow shots are summed before dividing: 1 + 3 + 0 over 10
    // + 10 + 0 gives 0.2, and the round without scoring shots does no harm.
    const dev::PlayerSignals s = dev::SignalsOf({round("valid", 100, 0.5, 10, 1), round("suspicious", 300, 0.1, 10, 3),
                                                 round("valid", 200, 0.3, 0, 0), round("invalid", 9000, 0.01, 10, 10)});
    EXPECT_DOUBLE_EQ(*s.thinkMedian, 0.3);  // the invalid round counts for nothing
    EXPECT_DOUBLE_EQ(*s.narrowShare, 0.2);
    EXPECT_DOUBLE_EQ(*s.scoreMedian, 200.0);
    // Without any rounds there is no median, which is reported as absent and not as zero.
    EXPECT_FALSE(dev::SignalsOf({}).thinkMedian);

    struct Case {
        std::optional<double> mine;
        std::vector<std::optional<double>> others;
        std::optional<double> percentile;
        int players;
    };
    // The percentile is the share of other players below mine, with a tie counted as half. For 1.0
    // against 1.0 and 0.0 that is 1.5 of 2, or 75. Players without a value are left out of both
    // share and count, and with no others, or no value of my own, there is no percentile.
    for (const Case& c : {Case{1.0, {0.5, 2.0, 3.0, std::nullopt}, 100.0 / 3, 4}, Case{1.0, {1.0, 0.0}, 75.0, 3},
                          Case{1.0, {}, std::nullopt, 1}, Case{std::nullopt, {1.0}, std::nullopt, 0}}) {
        const dev::Standing st = dev::StandingOf(c.mine, c.others);
        EXPECT_EQ(st.players, c.players);
        // An ASSERT, so that the loop does not go on to read a percentile that is absent.
        ASSERT_EQ(st.percentile.has_value(), c.percentile.has_value());
        if (c.percentile) {
            EXPECT_NEAR(*st.percentile, *c.percentile, 1e-9);
        }
    }
    // The "&" that escaping itself writes must not be escaped again: "<" has to become "&lt;" and
    // not "&amp;lt;".
    EXPECT_EQ(dev::HtmlEscape("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

TEST_F(ReviewDeskTest, AContactSheetIsDrawnByTheClientWhenTheRoundIsJudgedOrSaysWhyNot) {
    // Replaces the fixture's server, which has no sheet program, before any round is played,
    // because the sheet is drawn when a round is judged.
    StartServer(ZINTRA_PROGRAM);
    dev::GameClient c = Client("sheet");
    const std::string id = Suspicious(c);
    // Called before the sheet is requested, so the test does not depend on how fast the program
    // draws.
    server->DrainReviewSheets();
    Desk desk(server->adminPort());
    desk.Login();
    const httplib::Result png = desk.Get("/review/round/" + id + "/sheet.png");
    ASSERT_EQ(png->status, 200) << png->body;
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    // A PNG file starts with one non-text byte followed by these three letters, hence the start at
    // 1.
    EXPECT_EQ(png->body.substr(1, 3), "PNG");
    EXPECT_NE(desk.Get("/review/")->body.find("/review/round/" + id + "/sheet.png\"><img"), std::string::npos);

    // A program that fails: the page says so, and the round can still be settled.
    StartServer("/bin/false");
    // The same device name on the same state file is the same player as before. A new client is
    // needed because the restarted server may have another port.
    dev::GameClient again_c = Client("sheet");
    const std::string other = Suspicious(again_c);
    server->DrainReviewSheets();
    Desk again(server->adminPort());
    again.Login();
    const std::string page = again.Get("/review/")->body;
    // /bin/false does nothing and exits with 1, which is the code the page has to repeat.
    EXPECT_NE(page.find("No contact sheet: the sheet program exited 1"), std::string::npos) << page;
    EXPECT_EQ(again.Decide(other, "reject")->status, 200);
}

// A version 3 file (from before the desk) is upgraded in place: its late round waits in the
// queue with no figures, and can be settled.
TEST(ReviewUpgrade, AVersion3StateFileIsUpgradedInPlaceAndItsLateRoundsAreReviewable) {
    test::TempDir dir;
    const std::filesystem::path file = dir.path() / "state.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The tables are written out as version 3 had them and must stay that way when the current
    // ones change. The user_version at the end is what marks the file as version 3, and the one
    // round is late but valid, so it can be paid.
    const char* v3 = R"sql(
CREATE TABLE players(id INTEGER PRIMARY KEY, device_id TEXT NOT NULL UNIQUE, token_hash TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL, balance INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL);
CREATE TABLE rounds(id TEXT PRIMARY KEY, player_id INTEGER NOT NULL REFERENCES players(id),
  stage TEXT NOT NULL, prepare TEXT NOT NULL, bullet TEXT NOT NULL,
  colors INTEGER NOT NULL, life_num INTEGER NOT NULL, seconds REAL NOT NULL, started INTEGER NOT NULL,
  state TEXT NOT NULL DEFAULT 'open', verdict TEXT NOT NULL DEFAULT '', reason TEXT NOT NULL DEFAULT '',
  score INTEGER NOT NULL DEFAULT 0, prize INTEGER NOT NULL DEFAULT 0, submitted INTEGER NOT NULL DEFAULT 0,
  game_video TEXT NOT NULL DEFAULT '', deadline INTEGER NOT NULL DEFAULT 0, closed INTEGER NOT NULL DEFAULT 0,
  closed_by TEXT NOT NULL DEFAULT '', claim_signature TEXT NOT NULL DEFAULT '', claimed_score INTEGER,
  balance_after INTEGER NOT NULL DEFAULT 0);
INSERT INTO players VALUES(1, 'dev', 'hash', 'Guest 1', 5, 0);
INSERT INTO rounds(id, player_id, stage, prepare, bullet, colors, life_num, seconds, started, state, verdict, score,
  submitted, deadline, game_video)
  VALUES('0123456789abcdef0123456789abcdef', 1, 's', 'p', 'b', 5, 4, 120, 1000, 'late', 'valid', 4820, 2000, 1725, '{}');
PRAGMA user_version=3;
)sql";
    ASSERT_EQ(sqlite3_exec(db, v3, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed before the store opens the file, so that no second connection stands in the way of
    // the upgrade.
    sqlite3_close(db);

    // The store is used directly, without a server, so the times and session names below are
    // simply passed in.
    dev::GameStore store;
    std::string error;
    ASSERT_TRUE(store.Open(file, &error)) << error;
    const std::vector<dev::RoundOutcome> queue = store.ReviewQueue();
    ASSERT_EQ(queue.size(), 1u);
    // Version 3 had no columns for these, so after the upgrade they must read as unknown and not
    // as real zeros.
    EXPECT_FALSE(queue[0].figures.known);
    EXPECT_FALSE(queue[0].scoreMax);
    dev::RoundOutcome after;
    // The score 4820 divided by the 100 passed here pays 48, and the balance goes from 5 to 53.
    EXPECT_EQ(store.SettleRound(queue[0].id, {true, "ok", 3000, "desk-1", 100}, &after), dev::Settle::Paid);
    EXPECT_EQ(after.reviewPrize, 48);
    EXPECT_EQ(store.PlayerById(1)->balance, 53);
    // A second approval, from another session, reports that the round was settled before, and the
    // balance stays at 53.
    EXPECT_EQ(store.SettleRound(queue[0].id, {true, "again", 3001, "desk-2", 100}), dev::Settle::Settled);
    EXPECT_EQ(store.PlayerById(1)->balance, 53);

    // Opened again by hand to see that the new version number is stored in the file, so the next
    // start does not repeat the upgrade.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 4);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace
}  // namespace zintra
