// zintra-api, the built program, against the stand-in servers: the three forms and the JSON it
// prints.
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "server/devserver/dev_server.h"
#include "server/devserver/request_checks.h"
#include "src/net/request_encoding.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace zintra {
namespace {

using Json = nlohmann::ordered_json;

// The exit code stays -1 when the tool could not be started or did not exit normally, which no
// expected code in these tests matches.
struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// Runs the tool with these arguments (no shell) and collects what it prints.
ToolRun RunTool(std::vector<std::string> args) {
    args.insert(args.begin(), ZINTRA_API_BINARY);
    // posix_spawn wants a null-terminated array of mutable pointers. They point into the strings
    // of args, so args must not change from here on.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the pipe's write end, and the read end, which only the
    // parent uses, is closed. Standard error is not redirected, so out holds standard output
    // alone.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    ToolRun run;
    char buf[4096];
    // Reads until end of file, which can come only because the parent has closed its own write
    // end. Emptying the pipe before waiting matters too: a tool printing more than the pipe holds
    // would block while the parent waited for it to exit.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) run.out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    // After a failed spawn there is no child to wait for.
    if (rc != 0) return run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Each test gets its own content directory and running server. T1 is the one token configured, and
// the upgrade values are those the upgrade/check call is expected to return.
class ZintraApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev::DevServerOptions o;
        o.content = content.path();
        o.tokens = {"T1"};
        o.keepAlive = false;
        o.upgrade = {3, "http://127.0.0.1/store"};
        server = std::make_unique<dev::DevServer>(o);
        // A fatal failure here makes the test framework skip the test body, so no request runs
        // against a server that did not start.
        ASSERT_TRUE(server->Start());
    }
    // Runs a request form and returns the printed object.
    Json Request(std::vector<std::string> args) {
        args.push_back("--base-url=" + server->baseUrl());
        const ToolRun run = RunTool(args);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        // Parsing without exceptions turns unreadable output into a value that is no object, so
        // the next check fails and shows the output instead of throwing.
        Json printed = Json::parse(run.out, nullptr, false);
        EXPECT_TRUE(printed.is_object()) << run.out;
        return printed;
    }
    // The response body is printed as a string that itself holds JSON, hence the second parse.
    static int32_t CodeOf(const Json& printed) {
        return Json::parse(printed["response"]["body"].get<std::string>())["code"].get<int32_t>();
    }

    // Declared before the server so that it is destroyed after it: the directory outlives the
    // server that uses it.
    test::TempDir content;
    std::unique_ptr<dev::DevServer> server;
};

TEST_F(ZintraApiTest, GameFormSignsAsTheClientDoes) {
    // GET with a token: the query carries the standard parameters, the -p ones and the signature.
    Json out = Request({"game", "get", "user/info", "-p", "b=2", "-p", "a=x y", "--token", "T1"});
    ASSERT_TRUE(out.contains("request") && out.contains("response"));
    EXPECT_EQ(out["request"]["method"], "GET");
    const std::string url = out["request"]["url"];
    // The parameters were given as b, then a, but the query has a first, with the space as %20.
    // rfind from position 0 is a prefix test, leaving the values from bundle_id on unchecked.
    EXPECT_EQ(url.rfind(server->baseUrl() + "user/info?a=x%20y&b=2&bundle_id=", 0), 0u) << url;
    EXPECT_EQ(out["request"]["headers"]["authorization"], "***");  // the token is never printed
    EXPECT_EQ(out["request"]["body"], "");
    EXPECT_EQ(out["response"]["status"], 200);
    EXPECT_EQ(CodeOf(out), 0);

    // POST: a JSON body, standard parameters first, then the -p ones in order, then the signature.
    out = Request({"game", "post", "user/info", "-p", "z=1", "-p", "a=2", "--token", "T1"});
    // Json is the ordered kind, so the names come out as they stand in the body; the default kind
    // would sort them and hide the order being tested.
    const Json body = Json::parse(out["request"]["body"].get<std::string>());
    std::vector<std::string> names;
    for (const auto& [k, v] : body.items()) names.push_back(k);
    EXPECT_EQ(names, (std::vector<std::string>{"udid", "bundle_id", "version", "timestamp", "z", "a", "signature"}));
    EXPECT_EQ(out["request"]["headers"]["Content-Type"], "application/json");
    EXPECT_EQ(CodeOf(out), 0);

    // Without auth: no header; accepted only where no token is needed.
    out = Request({"game", "get", "upgrade/check", "--no-auth"});
    EXPECT_FALSE(out["request"]["headers"].contains("authorization"));
    EXPECT_EQ(Json::parse(out["response"]["body"].get<std::string>())["data"], (Json{{"upgrade", 3}, {"url", "http://127.0.0.1/store"}}));
    // Request also expects exit code 0, so a refusal by the server still counts as a successful
    // run; only the code in the body tells. T2 is not among the server's tokens, and the last call
    // has a good token but signs with another key.
    EXPECT_EQ(CodeOf(Request({"game", "get", "user/info", "--no-auth"})), dev::kBadToken);
    EXPECT_EQ(CodeOf(Request({"game", "get", "user/info", "--token", "T2"})), dev::kBadToken);
    EXPECT_EQ(CodeOf(Request({"game", "get", "user/info", "--token", "T1", "--server-key", std::string(32, 'x')})),
              dev::kBadSignature);
}

TEST_F(ZintraApiTest, PayFormAndKeyOverrides) {
    // The pay form takes a whole URL, where the game form takes a path below the base URL.
    const std::string url = server->baseUrl() + "pay/order";
    Json out = Request({"pay", "post", url, "-p", "Amount=5", "-p", "memo="});
    const Json body = Json::parse(out["request"]["body"].get<std::string>());
    EXPECT_EQ(body["app_key"], GameConst::PAYCENTER_KEY());
    // An empty value is sent as an empty string, not dropped.
    EXPECT_EQ(body["memo"], "");
    EXPECT_EQ(CodeOf(out), 0);
    EXPECT_EQ(CodeOf(Request({"pay", "get", url, "-p", "Amount=5"})), 0);
    // Each override is tried alone: another secret spoils the signature, while another key is
    // refused as a key.
    EXPECT_EQ(CodeOf(Request({"pay", "get", url, "--pay-secret", std::string(32, 's')})), dev::kBadSignature);
    EXPECT_EQ(CodeOf(Request({"pay", "get", url, "--pay-key", std::string(16, 'k')})), dev::kBadAppKey);
}

TEST_F(ZintraApiTest, AdminSignPrintsOnlyTheSignature) {
    const ParamList params{{"user_id", "7"}, {"note", "a b"}, {"empty", ""}};
    ToolRun run = RunTool({"admin-sign", "-p", "user_id=7", "-p", "note=a b", "-p", "empty="});
    EXPECT_EQ(run.exitCode, 0);
    // Comparing the whole output, newline included, shows that nothing else is printed. The
    // expected value comes from the client's own signing function, given the same parameters in
    // the same order.
    EXPECT_EQ(run.out, AdminSignature(params, GameConst::ADMIN_KEY(), GameConst::ADMIN_SECRET()) + "\n");
    // With both overrides given, the result must match a signature made from "K" and "S" instead
    // of the built-in pair.
    run = RunTool({"admin-sign", "-p", "user_id=7", "--admin-key", "K", "--admin-secret", "S"});
    EXPECT_EQ(run.out, AdminSignature(ParamList{{"user_id", "7"}}, "K", "S") + "\n");
}

TEST_F(ZintraApiTest, NothingListeningFailsWithTheTransportsReasonAndBadParametersAreRefused) {
    // A request nobody answered is a failure a script must see in the exit code, not a 0 with a
    // null to be spotted in the output.
    const ToolRun run = RunTool({"game", "get", "x", "--no-auth", "--base-url=http://127.0.0.1:1/api/", "--timeout", "2"});
    EXPECT_EQ(run.exitCode, 1);
    const Json out = Json::parse(run.out);
    EXPECT_TRUE(out["response"].is_null());
    EXPECT_FALSE(out["error"].get<std::string>().empty()) << run.out;
    EXPECT_EQ(out["request"]["url"].get<std::string>().rfind("http://127.0.0.1:1/api/x?", 0), 0u);

    for (const char* bad : {"novalue", "=v"}) EXPECT_EQ(RunTool({"game", "get", "x", "-p", bad}).exitCode, 2) << bad;
}

}  // namespace
}  // namespace zintra
