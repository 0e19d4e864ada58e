#pragma once
// AdminService: the client of the admin backend (login, game-event and purchase reports): three
// form-POST endpoints on the transport, the parameters common to every report and the admin
// signature. The report operations are switched off in this build: they return at once and send
// nothing. Main thread.
#include <string>

#include "src/net/tnetwork.h"

namespace zintra {

class AdminService {
public:
    static const std::string& ATTRIBUTION_BASE_URL();
    static const std::string& ATTRIBUTION_APP_KEY();
    static const std::string& ATTRIBUTION_SECRET_KEY();
    static const TNetwork::ProxyFunction& API_ReportLogin();
    static const TNetwork::ProxyFunction& API_Purchase();
    static const TNetwork::ProxyFunction& API_GameEvent();
    // Logs the URL and body of a successful report.
    static void logAction(const Response& response);

    // pa with "bundle_id", "timestamp", "version" and "nonce" added where missing.
    static ParamList CommonParams(ParamList pa);
    // param with "signature" and "app_key" added. False (param untouched) when it already holds
    // either name: a second value under a name would be sent twice.
    static bool Signature(ParamList& param);

    static void ReportLogin(const std::string& user_id);
    static void ReportGameEvent(const std::string& json);
    static void ReportPurchase(const std::string& purchase_id, const std::string& purchase_name, double revenue,
                               const std::string& type);
};

}  // namespace zintra
