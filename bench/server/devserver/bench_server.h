#pragma once
// The game server as the submit benches drive it: in this process, on a state file of its own
// that goes with it, with players logged in over HTTP and rounds issued straight into the store
// over seeds a bench has played, so that a submission finds the round as round/start leaves it.
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "server/devserver/dev_server.h"
#include "server/devserver/game_client.h"
#include "server/devserver/game_store.h"
#include "server/devserver/replay_guard.h"
#include "src/replay/round_setup.h"

namespace zintra::bench {

struct Player {
    std::string udid, token;
    int64_t id = 0;
};

class Server {
public:
    // name: the start of the state folder's name; judges: as GameOptions has it (0: one per core).
    Server(const std::string& name, int judges) {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        dev::DevServerOptions o;
        o.game.state = folder_ / "state.sqlite";
        o.game.judges = judges;
        server_ = std::make_unique<dev::DevServer>(o);
        if (!server_->Start()) std::abort();
        store_ = std::make_unique<dev::GameStore>();
        std::string error;
        if (!store_->Open(o.game.state, &error)) std::abort();
    }
    ~Server() {
        server_.reset();
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int port() const { return server_->port(); }

    Player Login(const std::string& udid) {
        dev::GameClient c(port(), std::string(GameConst::SERVER_KEY()));
        c.udid = udid;
        const auto data = c.Call("login")["data"];
        return {udid, data["token"], std::stoll(data["player"]["id"].get<std::string>())};
    }
    // A client signed in as the player.
    dev::GameClient Client(const Player& p) const {
        dev::GameClient c(port(), std::string(GameConst::SERVER_KEY()));
        c.udid = p.udid;
        c.token = p.token;
        return c;
    }
    // A round over these seeds, issued to the player as round/start would.
    std::string Issue(const Player& p, const RoundSetup& s) {
        dev::IssuedRound r;
        r.id = dev::RandomHex16();
        r.player = p.id;
        r.stage = s.stage;
        r.prepare = s.prepare;
        r.bullet = s.bullet;
        r.colors = s.colors;
        r.started = dev::UnixSeconds();
        r.deadline = dev::RoundDeadline(r.started, r.seconds, dev::kDefaultSubmitGrace);
        if (!store_->AddRound(r)) std::abort();
        return r.id;
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<dev::DevServer> server_;
    std::unique_ptr<dev::GameStore> store_;
};

}  // namespace zintra::bench
