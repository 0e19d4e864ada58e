#include "src/services/firebase_tool.h"

#include "src/services/event_utils.h"
#include "src/services/service_client.h"

namespace zintra {

void FirebaseTool::Init() {
    ServiceClient& client = ServiceClient::Shared();
    client.FirebaseSetLogLevel("error");
    // The client outlives its background completions (it joins them), so it is safe to hold.
    client.FirebaseCheckAndFixDependenciesAsync(
        [&client](const std::string& status) { OnDependencyStatus(client, status); });
}

void FirebaseTool::OnDependencyStatus(ServiceClient& client, const std::string& status) {
    if (status != kAvailable) return;  // the service stays off, silently
    client.FirebaseSetAnalyticsCollectionEnabled(true);
    client.FirebaseDefaultInstance();
    EventUtils::firebaseInited = true;
}

}  // namespace zintra
