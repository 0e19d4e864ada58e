/*
 * Looks the boot object up by name in the given world and creates it when absent.
 */
#include "src/common/component_singleton.h"

namespace zintra {

engine::SceneObject& BootObject(engine::World& world) {
    if (engine::SceneObject* boot = world.Find(kBootObjectName)) return *boot;
    engine::SceneObject* boot = world.CreateObject(kBootObjectName);
    boot->SetSurvivesSceneChange(true);
    return *boot;
}

}  // namespace zintra
