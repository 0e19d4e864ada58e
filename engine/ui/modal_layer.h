#pragma once
// Marks its object as a modal layer: while one is live (its object active in the hierarchy and
// the component enabled), whatever lies under it is not the player's to touch. Code that reads
// the pointer without going through the event system (a shooter's aim, a drag on a board) asks
// IsUp, so every dialog that carries one stops it, whoever showed it and whatever is under it.
// Main thread; one list per thread, as the event systems keep theirs.
#include "engine/core/component.h"

namespace engine {

class World;

class ModalLayer : public Component {
public:
    // Whether a modal layer of `world` is live now.
    static bool IsUp(const World& world);
    // Whether a live modal layer of `world` keeps the pointer from `object`: one is up and the
    // object is not inside one (null, the pointer over nothing, is inside none).
    static bool Blocks(const World& world, const SceneObject* object);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
