/*
 * Passes the number on to RoundFx, whose record and muting therefore apply.
 */
#include "src/round/game_vibrate.h"

#include "src/round/round_fx.h"

namespace zintra {

void GameVibrate::StartVibrate(int theNum) { RoundFx::StartVibrate(theNum); }

}  // namespace zintra
