/*
 * Starts crash reporting by passing three settings to the shared client, which records each in the
 * service log.
 */
#include "src/services/bugly_tool.h"

#include "src/net/game_const.h"
#include "src/services/service_client.h"

namespace zintra {

void BuglyTool::Init() {
    ServiceClient& client = ServiceClient::Shared();
    client.BuglyConfigDebugMode(false);
    client.BuglyInitWithAppId(GameConst::BUGLY_ID());
    client.BuglyEnableExceptionHandler(true);
}

}  // namespace zintra
