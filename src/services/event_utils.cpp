/*
 * Checks general events without forwarding them, and hands purchase revenue to the shared client
 * as one attribution event.
 */
#include "src/services/event_utils.h"

#include <nlohmann/json.hpp>

#include "src/common/logger.h"
#include "src/services/service_client.h"

namespace zintra {

bool EventUtils::SendEvent(std::string_view name, std::string_view json) {
    // With exceptions off, malformed text gives a discarded value and takes the same path as an
    // array or number.
    const nlohmann::json object = nlohmann::json::parse(json, nullptr, false);
    if (!object.is_object()) {
        Logger::LogError("EventUtils.SendEvent({0}): not a JSON object", name);
        return false;
    }
    return true;
}

void EventUtils::SendReveue(std::string_view value) {
    try {
        // ordered_json keeps insertion order, so currency comes first in the log.
        nlohmann::ordered_json values;
        values["af_currency"] = "USD";
        values["af_revenue"] = std::string(value);
        values["af_quantity"] = "1";
        ServiceClient::Shared().AppsFlyerSendEvent("af_purchase", values);
    } catch (const std::exception& e) {
        Logger::LogError("EventUtils.SendReveue: {0}", e.what());
    }
}

}  // namespace zintra
