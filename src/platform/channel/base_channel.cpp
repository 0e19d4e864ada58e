/*
 * Supplies the company code for channels that do not override it.
 */
#include "src/platform/channel/base_channel.h"

#include "src/net/game_const.h"

namespace zintra {

std::string BaseChannel::GetCompanyName() { return std::string(GameConst::COMPANY_CODE()); }

}  // namespace zintra
