// CForLuaUtils as scripts see it. Failures of the script's input (bad Base64, a wrong IV, a text
// that is no JSON object) raise script errors with the reason.
#include <stdexcept>

#include "engine/assets/asset.h"
#include "engine/ui/image.h"
#include "src/scripting/bindings/bind_utils_support.h"
#include "src/scripting/bindings/cforlua_utils.h"
#include "src/scripting/lua/lua_binding.h"

using zintra::CForLuaUtils;
using zintra::CipherResult;
using zintra::scripting::LuaFunction;
using zintra::scripting::WholeNumber;

namespace {

std::string OrRaise(CipherResult r, const char* operation) {
    if (!r) throw std::invalid_argument(std::string(operation) + ": " + r.error);
    return std::move(r.value);
}

void Report(const zintra::scripting::ScriptStatus& status) {
    if (status) zintra::scripting::ReportScriptError("lua callback err : ", *status);
}

}  // namespace

ZINTRA_LUA_BINDING(CForLuaUtils) {
    b.Class<CForLuaUtils>("CForLuaUtils")
        // permissions, location, images and device
        .Function("NotifitionEnable", &CForLuaUtils::NotifitionEnable)
        .Function("GoSettingNotification", &CForLuaUtils::GoSettingNotification)
        .Function("LocationEnable", &CForLuaUtils::LocationEnable)
        .Function("GoSettingLocation", &CForLuaUtils::GoSettingLocation)
        .Function("RequestLocationAuthorization", [](std::function<void(int)> func) {
            CForLuaUtils::RequestLocationAuthorization(std::move(func));
        })
        .Function("RequestLocationAuthOnly", &CForLuaUtils::RequestLocationAuthOnly)
        .Function("GetLocation", [](std::function<void(const std::string&)> func) { CForLuaUtils::GetLocation(std::move(func)); })
        .Function("PickImage", [](LuaFunction func) {
            CForLuaUtils::PickImage([func = std::move(func)](std::shared_ptr<engine::Sprite> sprite, const std::string& base64) {
                // A sprite can only reach a script once sprites are bound; until then the script
                // gets nil and the Base64 text, which it can show through other means.
                if (sprite && zintra::scripting::ClassOf<engine::Sprite>().bound) Report(func.Invoke(sprite, base64));
                else Report(func.Invoke(std::optional<int>(), base64));
            });
        })
        .Function("LoadSpriteByUrl", [](engine::Image* img, const std::string& url) { CForLuaUtils::LoadSpriteByUrl(img, url); })
        .Function("ToastMessage", &CForLuaUtils::ToastMessage)
        .Function("OpenEmailApp", &CForLuaUtils::OpenEmailApp)
        .Function("OpenUrl", &CForLuaUtils::OpenUrl)
        .Function("RebuildLayoutImmediate", &CForLuaUtils::RebuildLayoutImmediate)
        .Function("IsOrganic", &CForLuaUtils::IsOrganic)
        .Function("IsEditor", &CForLuaUtils::IsEditor)
        .Function("Quit", &CForLuaUtils::Quit)
        // texts, time and crypto
        .Function("SHA1", &CForLuaUtils::SHA1)
        .Function("GetTimeStamp", &CForLuaUtils::GetTimeStamp)
        .Function("FormatTimeDt", [](double dt) { return CForLuaUtils::FormatTimeDt(WholeNumber(dt, "FormatTimeDt")); })
        .Function("GetDateStrByTimeDt",
                  [](double dt) { return CForLuaUtils::GetDateStrByTimeDt(WholeNumber(dt, "GetDateStrByTimeDt")); })
        .Function("GetTimeString", &CForLuaUtils::GetTimeString)
        .Function("AESDecryptBytes", [](std::string_view code, std::string_view iv) {
            return OrRaise(CForLuaUtils::AESDecryptBytes(code, iv), "AESDecryptBytes");
        })
        .Function("DecodeBase64", [](std::string_view content) { return OrRaise(CForLuaUtils::DecodeBase64(content), "DecodeBase64"); })
        .Function("SendEmail", &CForLuaUtils::SendEmail)
        // reports, analytics and push
        .Function("ReportLogin", &CForLuaUtils::ReportLogin)
        .Function("ReportGameEvent", &CForLuaUtils::ReportGameEvent)
        .Function("ReportPurchase", [](std::string_view json) {
            std::string error;
            if (!CForLuaUtils::ReportPurchase(json, error)) throw std::invalid_argument(error);
        })
        .Function("SetPushTag", [](std::string_view json) {
            std::string error;
            if (!CForLuaUtils::SetPushTag(json, error)) throw std::invalid_argument(error);
        });
}
