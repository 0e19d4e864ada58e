#pragma once
// The launch scene, the first scene the client loads: an object carrying GameLaunch, with a UI
// canvas "UIRoot" (portrait, 1080 x 1920 reference), its layer "TopLayer" under which the launch
// view and the notice dialog are placed, and the "Launch" placeholder shown until the launch
// view exists.
#include <functional>

#include "engine/core/world.h"
#include "src/launch/game_launch.h"

namespace zintra {

// `configure` (may be empty) sees the component after it is added and before its first frame.
GameLaunch* BuildLaunchScene(engine::World& world, const std::function<void(GameLaunch&)>& configure = {});

}  // namespace zintra
