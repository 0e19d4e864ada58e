/*
 * Forwards to RoundFx::StartVibrate, so recording and muting apply here too.
 */
#include "src/round/scene/game_vibrate.h"

#include "src/round/scene/round_fx.h"

namespace zintra {

void GameVibrate::StartVibrate(int theNum) { RoundFx::StartVibrate(theNum); }

}  // namespace zintra
