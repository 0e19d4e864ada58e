#pragma once
// Reload on save (zintra --content-dir, development clients): the content folder is looked at
// ten times a second; once a file changed, it is built again (the content build's checks first:
// a change that does not compile or read stays out, its error on the panel, and the game goes on
// with the last good build), then the scripts restart on it in the same window. The restart
// ends every object the scripts made since the hand-over (screens, rounds, their runners and
// listeners) and the script environment, starts the package manager again on the new build and
// runs the start sequence again (Common.Main, the hotfix, GameMain.Start). The preference store
// is not touched: the player's token and settings are kept, and the scripts log in with them.
// Pictures and sounds that the game already holds stay as they were until the next start.
#include <chrono>
#include <set>
#include <string>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "src/client/dev/content_folder.h"

namespace zintra::client::dev {

class ScriptReload final : public engine::Component {
public:
    ContentFolder* folder = nullptr;

    // Called once the launch handed over to the scripts: what exists then is the launch's and
    // the tools', and survives a reload.
    void ScriptsStarted();

    void Update() override;

private:
    engine::Task Reload(std::filesystem::file_time_type saved);
    void EndScriptObjects();

    bool started_ = false, reloading_ = false;
    std::set<const engine::SceneObject*> launchObjects_;
    std::string seenStamp_;
    std::chrono::steady_clock::time_point nextLook_{};
};

// Attaches the reloader to `world` for `folder` (which must outlive the world).
ScriptReload* AttachScriptReload(engine::World& world, ContentFolder& folder);

}  // namespace zintra::client::dev
