/*
 * Creates the shared provider set on first use and supplies the build's bundle identifier while
 * BundleID is unset.
 */
#include "src/net/request_context.h"

#include "src/net/game_const.h"

namespace zintra {

RequestContext& RequestContext::Current() {
    static RequestContext context;
    return context;
}

std::string RequestContext::bundleID() const {
    return BundleID ? BundleID() : std::string(GameConst::BUNDLE_ID());
}

}  // namespace zintra
