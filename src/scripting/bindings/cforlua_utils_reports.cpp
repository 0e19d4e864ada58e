// CForLuaUtils: admin reports, analytics and push tags.
#include "src/utils/utils.h"
#include "src/net/admin_service.h"
#include "src/scripting/bindings/cforlua_utils.h"
#include "src/scripting/bindings/cforlua_utils_params.h"
#include "src/services/event_utils.h"
#include "src/services/one_signal_tool.h"

namespace zintra {

namespace {

// Always returns false, so a caller can set the reason and fail in one return statement.
bool Refuse(std::string& error, const char* operation) {
    error = std::string(operation) + ": the text is not a JSON object";
    return false;
}

}  // namespace

void CForLuaUtils::ReportLogin(const std::string& user_id) { AdminService::ReportLogin(user_id); }

void CForLuaUtils::ReportGameEvent(const std::string& json) { AdminService::ReportGameEvent(json); }

bool CForLuaUtils::ReportPurchase(std::string_view json, std::string& error) {
    const std::optional<PurchaseParms> p = PurchaseParms::FromJson(json);
    // This test comes before both reports, so analytics and the admin service either both get the
    // purchase or neither does.
    if (!p) return Refuse(error, "ReportPurchase");
    // The analytics layer catches its own failures; the report goes on regardless.
    EventUtils::SendReveue(p->revenue);
    // A revenue that FormatReven cannot turn into a number is reported as 0.0, so the purchase
    // itself still reaches the admin service. The type travels as decimal text.
    AdminService::ReportPurchase(p->purchase_id, p->purchase_name, Utils::FormatReven(p->revenue).value_or(0.0),
                                 std::to_string(p->type));
    return true;
}

bool CForLuaUtils::SetPushTag(std::string_view json, std::string& error) {
    // SendTags does the parsing itself; its false is passed on as the JSON error.
    if (!OneSignalTool::SendTags(json)) return Refuse(error, "SetPushTag");
    return true;
}

}  // namespace zintra
