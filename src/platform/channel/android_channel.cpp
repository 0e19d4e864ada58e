/*
 * Answers the bundle id and product name as fresh strings built from GameConst's values.
 */
#include "src/platform/channel/android_channel.h"

#include "src/net/game_const.h"

namespace zintra {

std::string AndroidChannel::GetBundleID() { return std::string(GameConst::BUNDLE_ID()); }
std::string AndroidChannel::GetProductName() { return std::string(GameConst::PRODUCT_NAME()); }

}  // namespace zintra
