#pragma once
// A player of the server under test, over signed HTTP: logged in by its device, and making calls
// that are each its own.
#include "src/net/game_const.h"  // before the socket headers (their AF_KEY macro)

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "server/devserver/game_client.h"

namespace zintra::test {

// A client of the game server on 127.0.0.1:port, logged in as the device's player.
inline dev::GameClient LoggedInClient(int port, const std::string& device) {
    dev::GameClient c(port, std::string(GameConst::SERVER_KEY()));
    c.udid = device;
    const nlohmann::ordered_json answer = c.Call("login");
    EXPECT_EQ(answer["code"], 0) << answer.dump();
    c.token = answer["data"]["token"];
    return c;
}

// The call with an "attempt" of its own: the same signed call within its second would be
// answered as a retry, without running again.
inline nlohmann::ordered_json Call(dev::GameClient& c, const std::string& path,
                                   std::vector<std::pair<std::string, std::string>> params = {}) {
    static std::atomic<int> calls{0};
    params.emplace_back("attempt", std::to_string(++calls));
    return c.Call(path, params);
}

}  // namespace zintra::test
