#pragma once
// Start-up of the analytics service. Its dependency check completes on a background thread;
// the completion only calls the client and sets EventUtils::firebaseInited.
#include <string>

#include "src/services/service_client.h"

namespace zintra {

class FirebaseTool {
public:
    static constexpr const char* kAvailable = "available";
    static void Init();
    // The completion of the dependency check, on the client's background thread.
    static void OnDependencyStatus(ServiceClient& client, const std::string& status);
};

}  // namespace zintra
