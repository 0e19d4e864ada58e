#pragma once
// GameClient: a blocking signed caller of the game server, signing exactly as the game does
// (src/net/request_encoding.h), for tests, benchmarks and soak runs that drive many calls from
// plain threads. One client per thread; it keeps its connection open between calls.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/replay/round_setup.h"

namespace httplib {
class Client;
}

namespace zintra::dev {

class GameClient {
public:
    // port: the game server's on 127.0.0.1; key: its signing key.
    GameClient(int port, std::string key);
    ~GameClient();
    GameClient(GameClient&&) noexcept;
    GameClient& operator=(GameClient&&) noexcept;

    // POSTs path (below "/api/") with the standard parameters, params and the signature; the
    // token (when set) is signed and sent as "authorization". The answer's envelope, or a null
    // value when there was no HTTP answer or it was not JSON.
    nlohmann::ordered_json Call(const std::string& path, const std::vector<std::pair<std::string, std::string>>& params = {});

    std::string udid = "dev-device";
    std::string token;
    bool useAuth = true;

private:
    std::string key_;
    std::unique_ptr<httplib::Client> http_;
};

// The round a round/start answer hands out, as the round's own code plays it: the seeds, the
// colour count, the lives and the length the server issued.
RoundSetup ServedRoundSetup(const nlohmann::ordered_json& round);

}  // namespace zintra::dev
