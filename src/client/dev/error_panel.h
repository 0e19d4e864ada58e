#pragma once
// The development client's error panel: every script and layout error (ReportScriptErrorText)
// also comes up on screen, over the game, with the first lines of its message and traceback.
// The panel takes no pointer, so the game keeps running under it where it can. A reload of the
// scripts clears it: an error that the reload did not fix comes up again as it happens again.
#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace zintra::client::dev {

class ErrorPanel {
public:
    // The panel's root object: the reload's end of the scripts' objects spares it.
    static constexpr const char* kObjectName = "DevErrorPanel";

    // Listens for the errors from now on; the panel is built in `world` when the first comes.
    static void Install(engine::World& world);
    // Shows `text` as one more error (a content build that refused a saved change, say).
    static void Show(std::string_view text);
    static void Clear();
    static bool IsShown();
};

}  // namespace zintra::client::dev
