// A port that another server already listens on must fail the start, in-process and as the
// program, instead of binding beside it and quietly taking a share of its connections.
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "server/devserver/dev_server.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace zintra::dev {
namespace {

// The program's exit code and what it printed; `timeout` ends it if it listens after all.
test::ProgramOutcome RunDevServer(const std::string& args) {
    return test::RunProgram("timeout 5 '" ZINTRA_DEVSERVER "' " + args);
}

TEST(Listen, ATakenPortFailsTheStartLoudly) {
    test::TempDir content;
    DevServerOptions o;
    o.content = content.path();
    DevServer first(o);
    std::string error;
    ASSERT_TRUE(first.Start(&error)) << error;
    const std::string port = std::to_string(first.port());

    DevServerOptions same = o;
    same.port = first.port();
    DevServer second(same);
    EXPECT_FALSE(second.Start(&error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + port);
    // The admin port is bound the same way.
    DevServerOptions sameAdmin = o;
    sameAdmin.adminPort = first.adminPort();
    DevServer third(sameAdmin);
    EXPECT_FALSE(third.Start(&error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(first.adminPort()));
    // Nor can a listener that asks to share the port (the library's default asks for SO_REUSEPORT).
    httplib::Server sharing;
    EXPECT_FALSE(sharing.bind_to_port("127.0.0.1", first.port()));

    const test::ProgramOutcome program = RunDevServer("--port " + port + " --content '" + content.path().string() + "'");
    EXPECT_EQ(program.exit, 1) << program.out;
    EXPECT_EQ(program.out, "zintra-devserver: cannot listen on 127.0.0.1:" + port + "\n");
}

TEST(Listen, APortIsFreeAgainOnceItsServerStopped) {
    test::TempDir content;
    DevServerOptions o;
    o.content = content.path();
    o.keepAlive = false;  // the server closes first, so its side of the connection waits in TIME_WAIT
    auto first = std::make_unique<DevServer>(o);
    std::string error;
    ASSERT_TRUE(first->Start(&error)) << error;
    o.port = first->port();
    httplib::Client client("127.0.0.1", o.port);
    ASSERT_TRUE(client.Get("/api/missing"));
    first.reset();
    DevServer again(o);
    EXPECT_TRUE(again.Start(&error)) << error;
}

}  // namespace
}  // namespace zintra::dev
