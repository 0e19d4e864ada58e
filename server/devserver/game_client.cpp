/*
 * Builds, signs and posts one game call at a time over a kept-open loopback connection, and turns
 * a served round into the setup its replay code takes. Call reads the public udid, token and
 * useAuth afresh each time, so the caller has to store a login's token in the client before making
 * calls that need it. ServedRoundSetup expects the round's own fields at the top level of what it
 * is given.
 */
#include "server/devserver/game_client.h"

#include <httplib.h>

#include <chrono>

#include "src/net/request_encoding.h"

namespace zintra::dev {

GameClient::GameClient(int port, std::string key)
    : key_(std::move(key)), http_(std::make_unique<httplib::Client>("127.0.0.1", port)) {
    http_->set_tcp_nodelay(true);
    http_->set_keep_alive(true);
    http_->set_read_timeout(60, 0);
}

GameClient::~GameClient() = default;
GameClient::GameClient(GameClient&&) noexcept = default;
GameClient& GameClient::operator=(GameClient&&) noexcept = default;

nlohmann::ordered_json GameClient::Call(const std::string& path,
                                        const std::vector<std::pair<std::string, std::string>>& params) {
    using Json = nlohmann::ordered_json;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    Json forms = Json::object();
    forms["udid"] = udid;
    forms["bundle_id"] = "dev";
    forms["version"] = "1";
    forms["timestamp"] = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    // Added after the standard fields, so a parameter of the same name replaces one, and before
    // the signature, which is computed over the forms as they stand here.
    for (const auto& [name, value] : params) forms[name] = value;
    forms["signature"] = GameServerSignature(forms, useAuth ? token : std::string(), key_);
    httplib::Headers headers;
    if (useAuth) headers.emplace("authorization", token);
    const httplib::Result res = http_->Post("/api/" + path, headers, forms.dump(), "application/json");
    if (!res) return nullptr;
    Json answer = Json::parse(res->body, nullptr, false);
    return answer.is_discarded() ? Json() : answer;
}

RoundSetup ServedRoundSetup(const nlohmann::ordered_json& round) {
    RoundSetup s;
    s.stage = round["stage"];
    s.prepare = round["prepare"];
    s.bullet = round["bullet"];
    s.colors = round["colors"];
    s.settings.bubbleTypeAmount = s.colors;
    s.settings.lifeNum = round["lifeNum"];
    s.settings.timeCountdownMaxNum = round["seconds"];
    return s;
}

}  // namespace zintra::dev
