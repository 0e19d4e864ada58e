#pragma once
// The attribution service: started when this component is created, and the receiver of its
// conversion callbacks, which store whether the install was organic.
#include <string>

#include "src/common/component_singleton.h"
#include "src/services/service_client.h"

namespace zintra {

class AppsFlyerTool final : public ComponentSingleton<AppsFlyerTool>, public AppsFlyerConversionReceiver {
public:
    static constexpr const char* user_af_status_key = "user_af_status";

    void Init() override;
    void OnDestroy() override;

    void onConversionDataSuccess(const std::string& coversionInfo) override;
    void onConversionDataFail(const std::string& /*error*/) override {}
    void onAppOpenAttribution(const std::string& /*attributionData*/) override {}
    void onAppOpenAttributionFailure(const std::string& /*error*/) override {}
    void onGetConversionData();
};

}  // namespace zintra
