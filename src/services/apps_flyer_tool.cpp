/*
 * Starts the attribution SDK with this component as its receiver and stores the install status it
 * reports as a preference. The component must withdraw itself when destroyed, since the shared
 * client holds its pointer.
 */
#include "src/services/apps_flyer_tool.h"

#include "engine/prefs/preference_store.h"
#include "src/common/logger.h"
#include "src/net/game_const.h"
#include "src/platform/platform.h"
#include "src/services/conversion_data.h"

namespace zintra {

void AppsFlyerTool::Init() {
    ServiceClient& client = ServiceClient::Shared();
    client.AppsFlyerInitSDK(GameConst::AF_KEY(), "", this);
    client.AppsFlyerSetIsDebug(GameConst::DEBUG);
    client.AppsFlyerStartSDK();
    // Captures nothing and asks the shared client on each call, so it does not depend on this
    // component's lifetime.
    Platform::appsflyerIdSource = [] { return ServiceClient::Shared().AppsFlyerGetAppsFlyerId(); };
}

void AppsFlyerTool::OnDestroy() {
    ServiceClient::Shared().AppsFlyerForgetReceiver(this);
    ComponentSingleton<AppsFlyerTool>::OnDestroy();
}

void AppsFlyerTool::onConversionDataSuccess(const std::string& coversionInfo) {
    Logger::Log("appflyers:" + coversionInfo);
    const std::optional<ConversionData> data = ConversionData::FromJson(coversionInfo);
    if (!data) {
        // Unreadable data says nothing about the install: the stored status stays.
        Logger::LogError("appflyers: conversion data is not a JSON object");
        return;
    }
    // The match is exact and case-sensitive: "Organic" is stored as "organic", while anything
    // else, "organic" included, becomes "none_organic".
    engine::Prefs().SetString(user_af_status_key, data->af_status == "Organic" ? "organic" : "none_organic");
}

void AppsFlyerTool::onGetConversionData() { ServiceClient::Shared().AppsFlyerGetConversionData(sceneObject().name()); }

}  // namespace zintra
