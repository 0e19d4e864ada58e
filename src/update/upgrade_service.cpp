#include "src/update/upgrade_service.h"

#include <memory>

#include "src/net/api.h"

namespace zintra {

void UpgradeService::Upgrade(Action action) {
    auto request = API::Instance()->CreateRequest(checkPath, "get");
    // The request runs the success and the failure handlers at most once between them.
    auto once = std::make_shared<Action>(std::move(action));
    request->SetUseAuth(false);
    request->AddSuccessedHandler([once](const nlohmann::ordered_json& data) {
        if (auto a = std::exchange(*once, nullptr)) a(true, data);
    });
    request->AddFailedHandler([once](int32_t, const std::string&) {
        if (auto a = std::exchange(*once, nullptr)) a(false, nullptr);
    });
    request->Send(10);
}

}  // namespace zintra
