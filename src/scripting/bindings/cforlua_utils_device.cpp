// CForLuaUtils: permissions, location, images and the device.
#include "engine/core/world.h"
#include "src/utils/url_opener.h"
#include "src/common/url_sprite_loader.h"
#include "src/utils/utils.h"
#include "src/platform/platform.h"
#include "src/scripting/bindings/cforlua_utils.h"
#include "src/platform/bridge_params.h"

namespace zintra {

bool CForLuaUtils::NotifitionEnable() { return Platform::NotificationEnable(); }
void CForLuaUtils::GoSettingNotification() { Platform::GoSettingNotification(); }
bool CForLuaUtils::LocationEnable() { return Platform::LocationEnable(); }

// Because func may run before this call returns, the caller must have its own state ready first.
void CForLuaUtils::RequestLocationAuthorization(std::function<void(int)> func) {
    if (Platform::LocationEnable()) {
        // Calling an empty std::function throws std::bad_function_call, hence the test; a script
        // that passes no callback simply gets no answer.
        if (func) func(2);
        return;
    }
    // The dialog's texts are the defaults of LocationParams, sent as JSON. func is moved from here
    // and must not be used afterwards.
    AndroidExt::Instance()->GotoLocationSetting(LocationParams{}.ToJson(), std::move(func));
}

// LocationEnable is not asked first, unlike in RequestLocationAuthorization, so the request goes
// out even when access is already allowed.
void CForLuaUtils::RequestLocationAuthOnly() { AndroidExt::Instance()->GotoLocationSetting(LocationParams{}.ToJson(), nullptr); }

void CForLuaUtils::GetLocation(AndroidExt::TextCallback func) { AndroidExt::Instance()->GetLocation(std::move(func)); }

void CForLuaUtils::PickImage(AndroidExt::PickImageCallback func) { AndroidExt::Instance()->PickerImage(std::move(func)); }

bool CForLuaUtils::LoadSpriteByUrl(engine::Image* img, const std::string& url) { return UrlSpriteLoader::Load(img, url); }

void CForLuaUtils::ToastMessage(const std::string& msg) { AndroidExt::Instance()->ShowToast(msg); }

void CForLuaUtils::OpenEmailApp() { Platform::OpenEmailApp(); }

void CForLuaUtils::OpenUrl(const std::string& url) { UrlOpener::Open(url); }

void CForLuaUtils::RebuildLayoutImmediate(engine::Transform* trans) { Utils::RebuildLayoutImmediate(trans); }

void CForLuaUtils::Quit() {
    // Current may give null when no world exists; quitting then does nothing.
    if (engine::World* world = engine::World::Current()) world->Quit();
}

}  // namespace zintra
