/*
 * Answers both identity questions with a new string built from the game-wide constants.
 */
#include "src/platform/channel/test_channel.h"

#include "src/net/game_const.h"

namespace zintra {

std::string TestChannel::GetBundleID() { return std::string(GameConst::BUNDLE_ID()); }
std::string TestChannel::GetProductName() { return std::string(GameConst::PRODUCT_NAME()); }

}  // namespace zintra
