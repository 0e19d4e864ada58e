#pragma once
// The stand-in servers started in-process on free ports, with a world whose "GameLaunch" object
// runs the signed clients' tasks, and a content folder of the test's own.
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <string>

#include "server/devserver/dev_server.h"
#include "server/devserver/request_checks.h"
#include "tests/src/net/net_test_support.h"
#include "tests/support/temp_dir.h"

namespace zintra::test {

inline constexpr const char* kToken = "player-token-1";

class DevServerFixture {
public:
    DevServerFixture() : server(MakeOptions(content.path())) {
        launch = net.world.CreateObject("GameLaunch");
        launch->AddComponent<engine::Component>();
        std::string error;
        started = server.Start(&error);
        startError = error;
    }
    static dev::DevServerOptions MakeOptions(const std::filesystem::path& folder) {
        dev::DevServerOptions o;
        o.content = folder;
        o.tokens = {kToken};
        o.keepAlive = false;
        return o;
    }
    void SetFaults(const dev::Faults& faults) {
        server.Configure([&](dev::DevServerOptions& o) { o.faults = faults; });
    }
    std::size_t SeenCount() const { return server.seen().size(); }

    TempDir content;
    NetWorld net;
    dev::DevServer server;
    engine::SceneObject* launch = nullptr;
    bool started = false;
    std::string startError;
};

}  // namespace zintra::test
