#pragma once
// The replay viewer inside the running game, for the scripts' "Watch": a script asks for a round
// file to be shown (from a button, so inside a frame), and the game's loop opens it between
// frames, carries out the viewer's seeks there, and takes it down again when its Back button
// (or a script) closes it. Building the viewer runs frames of its own, which must not happen
// inside a frame: hence the loop's call, BetweenFrames, after each World::Frame.
//
// While the viewer is up it owns the round scene's static instances (no round may be built) and
// the world's time scale; the game's own "UICamera" roots are switched off so that the board
// finds the viewer's camera by that name, and switched on again when it goes. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/time.h"

namespace engine {
class World;
}

namespace zintra {

struct ReplayView;

class ReplayHost {
public:
    using ClockFactory = std::function<std::unique_ptr<engine::Clock>()>;

    // The clock the game's world runs on; a seek hands the world a new one of these when it is
    // done. Without one the world gets 1/60 s fixed steps.
    static void SetClockFactory(ClockFactory makeClock);

    // Asks for the round file `text` (what zintra-verify reads) to be shown at the next
    // BetweenFrames; `onClosed` runs once it has been taken down. False, with the one-line
    // reason of zintra-verify in `error`, when the text is not a round, or when a viewer or a
    // round is already up.
    static bool Open(const std::string& text, std::function<void()> onClosed, std::string& error);
    // Asks for the viewer to be taken down at the next BetweenFrames.
    static void Close();
    // A viewer is up or asked for.
    static bool IsOpen();
    // The viewer that is up (nullptr when none).
    static ReplayView* view();

    // Opens, seeks and closes what was asked for. The loop calls it after every frame.
    static void BetweenFrames(engine::World& world);
};

}  // namespace zintra
