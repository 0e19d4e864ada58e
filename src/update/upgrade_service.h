#pragma once
// The one game-server request of the update check: "upgrade/check", GET, without a login.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace zintra {

class UpgradeService {
public:
    // success: the response's data object; failure: (false, null).
    using Action = std::function<void(bool success, const nlohmann::ordered_json& data)>;

    // Path below the game server's base URL, or an absolute URL (tools and tests point it at
    // another server).
    static inline std::string checkPath = "upgrade/check";

    // Sends with a 10-second time-out; `action` runs once, on the main thread.
    static void Upgrade(Action action);
};

}  // namespace zintra
