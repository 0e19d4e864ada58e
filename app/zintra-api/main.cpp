// zintra-api: sends one signed request as the client would and prints one JSON object,
// {"request": {"method", "url", "headers", "body"}, "response": {"status", "body"} or null}.
//
//   zintra-api game METHOD PATH [-p name=value]... [--token T] [--no-auth]
//   zintra-api pay METHOD URL [-p name=value]...
//   zintra-api admin-sign [-p name=value]...
//
// Base URL and keys come from the build settings; the --base-url, --server-key, --pay-key,
// --pay-secret, --admin-key and --admin-secret options override them.
#include <CLI/CLI.hpp>

#include "app/usage_exit.h"
#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <thread>

#include "engine/web/web_request.h"
#include "src/net/api.h"
#include "src/net/digest_utils.h"
#include "src/net/game_const.h"
#include "src/net/request_context.h"
#include "src/net/request_encoding.h"
#include "src/net/signed_request.h"
#include "src/net/tnetwork.h"

namespace {

using Json = nlohmann::ordered_json;


// The cast to unsigned char matters: std::toupper is undefined for a negative char, which any
// non-ASCII byte can be where char is signed.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Splits at the first '=' only, so "a=b=c" gives the name "a" and the value "b=c", and "a=" gives
// an empty value. "ab" and "=b" are refused, and name and value are then left as they were.
bool SplitParam(const std::string& p, std::string& name, std::string& value) {
    const auto eq = p.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    name = p.substr(0, eq);
    value = p.substr(eq + 1);
    return true;
}

// Sends and waits (a tool may block; the game never does).
Json Send(engine::WebRequest& r, int timeout) {
    r.timeout = timeout;
    r.Send();
    while (!r.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (r.responseCode() == 0) return nullptr;  // no answer: the caller reports the transport's reason
    Json answer{{"status", r.responseCode()}, {"body", r.downloadText()}};
    // An answer cut off after its status (one past the size limit) says why its body is missing.
    if (r.result() == engine::WebRequest::Result::ConnectionError) answer["error"] = r.error();
    return answer;
}

// Reads the request as it stands at the call, so main calls it once the headers, URL and body are
// final and before Send. The header name is compared in lower case, the spelling main sets.
Json Describe(const engine::WebRequest& r) {
    Json headers = Json::object();
    for (const auto& [k, v] : r.requestHeaders())
        headers[k] = (k == "authorization" && !v.empty()) ? std::string("***") : v;  // the token is a secret
    return Json{{"method", r.method}, {"url", r.url}, {"headers", headers}, {"body", r.body}};
}

}  // namespace

using namespace zintra;

int main(int argc, char** argv) {
    CLI::App app{"Sends one signed request as the client would"};
    app.require_subcommand(1);
    app.fallthrough();  // the key and URL options may follow the form's own arguments
    std::string baseUrl(GameConst::SERVER_URL()), serverKey(GameConst::SERVER_KEY());
    std::string payKey(GameConst::PAYCENTER_KEY()), paySecret(GameConst::PAYCENTER_SECRET());
    std::string adminKey(GameConst::ADMIN_KEY()), adminSecret(GameConst::ADMIN_SECRET());
    app.add_option("--base-url", baseUrl, "game server base URL");
    app.add_option("--server-key", serverKey, "game server signing key");
    app.add_option("--pay-key", payKey, "payment-centre app key");
    app.add_option("--pay-secret", paySecret, "payment-centre secret");
    app.add_option("--admin-key", adminKey, "admin app key");
    app.add_option("--admin-secret", adminSecret, "admin secret");
    int timeout = 10;
    app.add_option("--timeout", timeout, "seconds");

    std::vector<std::string> params;
    std::string method, target, token;
    bool noAuth = false;
    auto* game = app.add_subcommand("game", "a game-server request");
    game->add_option("METHOD", method)->required();
    game->add_option("PATH", target)->required();
    game->add_option("-p", params, "name=value");
    game->add_option("--token", token, "user token");
    game->add_flag("--no-auth", noAuth, "no token in the signature, no authorization header");
    auto* pay = app.add_subcommand("pay", "a payment-centre request");
    pay->add_option("METHOD", method)->required();
    pay->add_option("URL", target)->required();
    pay->add_option("-p", params, "name=value");
    auto* admin = app.add_subcommand("admin-sign", "the admin signature of a parameter set");
    admin->add_option("-p", params, "name=value");
    ZINTRA_CLI_PARSE(app, argc, argv);

    Json forms = Json::object();
    ParamList list;
    for (const std::string& p : params) {
        std::string name, value;
        if (!SplitParam(p, name, value)) {
            std::cerr << "zintra-api: -p needs name=value, got '" << p << "'\n";
            return 2;
        }
        list.emplace_back(name, value);
    }

    if (admin->parsed()) {
        std::cout << AdminSignature(list, adminKey, adminSecret) << "\n";
        return 0;
    }

    const std::string url = target.starts_with("http") ? target : baseUrl + target;
    engine::WebRequest r(Upper(method), url);
    r.maxBodyBytes = kMaxServerAnswerBytes;  // as the client keeps them
    std::vector<std::string> pairs;
    if (game->parsed()) {
        const RequestContext& ctx = RequestContext::Current();
        forms["udid"] = ctx.udid();
        forms["bundle_id"] = ctx.bundleID();
        forms["version"] = std::to_string(ctx.serverVersion());
        forms["timestamp"] = std::to_string(API::DeviceUnixSeconds());
        for (const auto& [k, v] : list) forms[k] = v;
        const std::string signature = GameServerSignature(forms, noAuth ? "" : token, serverKey);
        if (!noAuth) r.SetRequestHeader("authorization", token);
        forms["signature"] = signature;
        pairs = SortedPairs(forms);
        pairs.push_back("signature=" + signature);
    } else {
        forms["nonce"] = DigestUtils::GetRandomString();
        forms["timestamp"] = std::to_string(API::DeviceUnixSeconds());
        forms["app_key"] = payKey;
        for (const auto& [k, v] : list) forms[k] = v;
        forms["signature"] = PayCenterSignature(forms, paySecret);
        for (const auto& [k, v] : forms.items()) pairs.push_back(k + "=" + v.get<std::string>());
        std::stable_sort(pairs.begin(), pairs.end(), [](const std::string& a, const std::string& b) {
            return CultureLess(a.substr(0, a.find('=')), b.substr(0, b.find('=')));
        });
    }
    std::string lower = method;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "get") {
        r.url = url + "?" + QueryFromPairs(pairs);
    } else {
        r.SetRequestHeader("Content-Type", "application/json");
        r.body = forms.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    Json out{{"request", Describe(r)}, {"response", nullptr}};
    out["response"] = Send(r, timeout);
    if (out["response"].is_null()) out["error"] = r.error().empty() ? std::string("no answer") : r.error();
    std::cout << out.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    // A request that got no answer at all is a failure of the command, whatever it printed.
    if (out["response"].is_null()) {
        std::cerr << "zintra-api: no answer from " << r.url.substr(0, r.url.find('?')) << ": " << out["error"].get<std::string>() << "\n";
        return 1;
    }
    return 0;
}
