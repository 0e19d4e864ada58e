// The game end to end, as a player's device and the operator's server meet: the client program
// (`zintra --headless --autoplay`) launches, is welcomed and logs in as a guest, shows the lobby,
// taps "Play", lets the bot play the server's round, shows the verdict, goes back to the lobby,
// looks at the history and watches the round from there, all through pointer events. The local game server runs in this process on a free
// port, which the client is given with --server-url; afterwards the test checks what the server paid and keeps, as a second client.
//
// The lobby and result screenshots are compared with reference/*.png. Regenerate them after an
// intended change of the screens' look:
//   ZINTRA_UPDATE_REFERENCES=1 ctest --test-dir build/rel -R GameEndToEnd
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "server/devserver/dev_server.h"
#include "server/devserver/game_client.h"
#include "engine/prefs/preference_store.h"
#include "engine/video/frame_compare.h"
#include "engine/video/frame_image.h"
#include "tests/support/game_scripts_build.h"
#include "tests/support/temp_dir.h"

namespace zintra {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr int kWidth = 360, kHeight = 640;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Rows [top, bottom) of both images painted black: the parts of a screen that show one round's
// numbers, which the server's random seeds change from run to run.
void BlankRows(engine::FrameImage& image, int top, int bottom) {
    for (int y = std::max(0, top); y < std::min(image.height, bottom); ++y)
        std::fill_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(y) * image.width * 4, image.width * 4, 0);
}

void ExpectLooksLikeReference(const fs::path& shot, const std::string& name,
                              const std::vector<std::pair<int, int>>& variableRows = {}) {
    std::string error;
    const fs::path ref = fs::path(ZINTRA_GAME_REFERENCE_DIR) / (name + ".png");
    if (std::getenv("ZINTRA_UPDATE_REFERENCES")) {
        fs::copy_file(shot, ref, fs::copy_options::overwrite_existing);
        return;
    }
    auto actual = engine::FrameImage::LoadPng(shot, error);
    ASSERT_TRUE(actual) << shot << ": " << error;
    auto reference = engine::FrameImage::LoadPng(ref, error);
    ASSERT_TRUE(reference) << "reference " << ref.filename() << ": " << error;
    for (auto [top, bottom] : variableRows) {
        BlankRows(*actual, top, bottom);
        BlankRows(*reference, top, bottom);
    }
    engine::FrameDiff d = engine::CompareFrames(*actual, *reference, 8);
    // A few pixels of glyph edges may round differently between font builds.
    if (d.sameSize && d.differingPixels <= 40) return;
    const fs::path out = fs::current_path() / (name + ".diff.png");
    const fs::path got = fs::current_path() / (name + ".actual.png");
    if (!d.diff.empty()) (void)d.diff.SavePng(out, error);
    (void)actual->SavePng(got, error);
    ADD_FAILURE() << name << ": " << d.Describe() << "; diff saved to " << out << ", frame to " << got;
}

class GameEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto built = test::BuildGameScripts(ZINTRA_SOURCE_DIR, dir.path(), ZINTRA_DEV_KEY);
        ASSERT_TRUE(built.ok()) << built.error;
        StartServer();
    }

    void StartServer() {
        dev::DevServerOptions o;
        o.port = 0;  // a free one: the client is told it with --server-url
        o.content = dir / "out/server";
        o.game.state = dir / "state.sqlite";
        server = std::make_unique<dev::DevServer>(o);
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }

    // Runs the game unattended, its screenshots into dir/shots; its standard output.
    std::string RunGame(int& status, const std::string& shots = "shots") {
        const fs::path log = dir / "game.log";
        const std::string command = std::string("'") + ZINTRA_CLIENT + "' --headless --autoplay --frames 30000" +
                                    " --width " + std::to_string(kWidth) + " --height " + std::to_string(kHeight) +
                                    " --streaming '" + (dir / "out/streaming").string() + "' --persistent '" +
                                    (dir / "persistent").string() + "' --cache '" + (dir / "cache").string() +
                                    "' --shots '" + (dir / shots).string() + "' --server-url '" +
                                    server->baseUrl() + "' >'" + log.string() + "' 2>&1";
        const int raw = std::system(command.c_str());
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return ReadFile(log);
    }

    // A second client of the same player: the token the game stored.
    dev::GameClient PlayerClient() {
        dev::GameClient c(server->port(), std::string(GameConst::SERVER_KEY()));
        engine::PreferenceStore prefs(dir / "persistent/prefs.sqlite");
        c.token = prefs.GetString("user_auth", "");
        EXPECT_EQ(c.token.size(), 32u) << "the game keeps its token under user_auth";
        return c;
    }

    test::TempDir dir;
    std::unique_ptr<dev::DevServer> server;
};

TEST_F(GameEndToEnd, APlayedRoundIsVerifiedPaidOnceAndKept) {
    int status = -1;
    const std::string out = RunGame(status);
    ASSERT_EQ(status, 0) << out;

    // The last line is the server's answer as the result screen showed it.
    std::smatch m;
    const std::string last = out.substr(out.find_last_of('\n', out.size() - 2) + 1);
    ASSERT_TRUE(std::regex_search(last, m, std::regex(R"(^verdict: (\w+) score: (\d+) prize: (\d+)\s*$)"))) << out;
    EXPECT_EQ(m[1], "valid") << out;
    const int score = std::stoi(m[2]), prize = std::stoi(m[3]);
    EXPECT_GT(score, 0);
    EXPECT_EQ(prize, score / 100);
    for (const char* shot : {"lobby", "round", "result", "history", "watch"}) {
        EXPECT_NE(out.find(std::string("screenshot: ") + shot + " "), std::string::npos) << out;
        EXPECT_TRUE(fs::exists(dir / "shots" / (std::string(shot) + ".png"))) << shot;
    }

    // The player started at 0: the balance grew by the prize, and the round is listed.
    dev::GameClient player = PlayerClient();
    Json balance = player.Call("user/balance");
    ASSERT_EQ(balance["code"], 0) << balance.dump();
    EXPECT_EQ(balance["data"]["balance"], prize);
    const Json played = Json::parse(ReadFile(dir / "shots/submitted.json"));
    Json history = player.Call("round/history");
    ASSERT_EQ(history["code"], 0) << history.dump();
    ASSERT_FALSE(history["data"]["rounds"].empty());
    EXPECT_EQ(history["data"]["rounds"][0]["round_id"], played["round_id"]);
    EXPECT_EQ(history["data"]["rounds"][0]["verdict"], "valid");
    // ...and the game's own history screen listed it, with "Watch", which showed this very round
    // in the replay viewer, to its last shot, as valid.
    EXPECT_NE(out.find("history: 1 rounds, newest valid"), std::string::npos) << out;
    const std::size_t shots = Json::parse(played["gameVideo"].get<std::string>())["actions"].size();
    const std::string watched = "watch: Shot " + std::to_string(shots) + " of " + std::to_string(shots) + " ";
    EXPECT_NE(out.find(watched), std::string::npos) << out;
    EXPECT_NE(out.find("; Verdict: valid\n"), std::string::npos) << out;
    // The back key brought up the exit notice on every screen, and "Cancel" kept the game going.
    EXPECT_NE(out.find("exit notice answered on: login lobby round result history"), std::string::npos) << out;

    EXPECT_EQ(out.find("lobby: no avatar"), std::string::npos) << out;

    // The same device again: it logs in by itself, its avatar comes from the disk cache, and a
    // second round adds to the balance.
    const std::string second = RunGame(status, "shots2");
    ASSERT_EQ(status, 0) << second;
    std::smatch m2;
    ASSERT_TRUE(std::regex_search(second, m2, std::regex(R"((^|\n)verdict: (\w+) score: (\d+) prize: (\d+)\s*$)"))) << second;
    EXPECT_EQ(m2[2], "valid") << second;
    const int prizes = prize + std::stoi(m2[4]);
    EXPECT_EQ(second.find("lobby: no avatar"), std::string::npos) << second;
    EXPECT_NE(second.find("exit notice answered on: lobby round result history"), std::string::npos) << second;
    EXPECT_NE(second.find("history: 2 rounds, newest valid"), std::string::npos) << second;
    player = PlayerClient();  // a login replaces the token
    balance = player.Call("user/balance");
    EXPECT_EQ(balance["data"]["balance"], prizes) << balance.dump();

    // The same round again is refused and pays nothing.
    Json again = player.Call("round/submit", {{"round_id", played["round_id"]}, {"gameVideo", played["gameVideo"]}});
    EXPECT_EQ(again["code"], 2003) << again.dump();

    // The record passed off for another round (a record that round's seeds cannot give) is
    // judged invalid and pays nothing.
    Json fresh = player.Call("round/start");
    ASSERT_EQ(fresh["code"], 0) << fresh.dump();
    Json forged = player.Call("round/submit", {{"round_id", fresh["data"]["round_id"]}, {"gameVideo", played["gameVideo"]}});
    ASSERT_EQ(forged["code"], 0) << forged.dump();
    EXPECT_EQ(forged["data"]["verdict"], "invalid");
    EXPECT_EQ(forged["data"]["prize"], 0);
    EXPECT_EQ(forged["data"]["balance"], prizes);

    // A restarted server still knows the player, the token and the balance.
    server.reset();
    StartServer();
    balance = PlayerClient().Call("user/balance");
    ASSERT_EQ(balance["code"], 0) << balance.dump();
    EXPECT_EQ(balance["data"]["balance"], prizes);

    // The screens as a player sees them: the lobby of a new player exactly, the result screen
    // apart from the rows of this round's numbers (score to total, prize to reason).
    ExpectLooksLikeReference(dir / "shots/lobby.png", "lobby");
    ExpectLooksLikeReference(dir / "shots/result.png", "result",
                             {{kHeight * 115 / 640, kHeight * 256 / 640}, {kHeight * 305 / 640, kHeight * 430 / 640}});
}

}  // namespace
}  // namespace zintra
