// The replay viewer for the game's scripts: "Watch" on a round of the history.
//
//   local problem = ReplayViewer.Open(recordText, function() ... end)
//
// Open takes the text of a round file (what the server's "round/record" answers, the file
// zintra-verify reads) and a callable run once the viewer has been closed (by its Back button
// or ReplayViewer.Close()); it returns nil, or the one-line reason the text is not a round or
// the viewer cannot open now. The viewer comes up at the end of the frame; the scripts hide
// their own screens meanwhile.
#include <functional>
#include <optional>
#include <string>

#include "src/scripting/lua/lua_binding.h"
#include "src/viewer/replay_host.h"

namespace {
struct ReplayViewer {};
}  // namespace

ZINTRA_LUA_BINDING(Viewer) {
    b.Class<ReplayViewer>("ReplayViewer")
        .Function("Open",
                  // nil when it will be shown, else the reason.
                  [](const std::string& text, std::optional<std::function<void()>> onClosed) -> std::optional<std::string> {
                      std::string error;
                      if (zintra::ReplayHost::Open(text, onClosed ? std::move(*onClosed) : std::function<void()>(), error))
                          return std::nullopt;
                      return error;
                  })
        .Function("Close", [] { zintra::ReplayHost::Close(); })
        .Function("IsOpen", [] { return zintra::ReplayHost::IsOpen(); });
}
