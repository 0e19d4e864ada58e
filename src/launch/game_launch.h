#pragma once
// The component the launch scene carries. It brings the system up in a fixed order, each step a
// task that the next one waits for: native bridge, package manager on the installed content,
// launch view, version configuration (wiping downloaded content that an application update
// made stale), channel, crash/push/analytics services, notice dialog, server client and update
// check, audio, script host, and the hand-over to the game scripts, which own the application
// from then on. Nothing in the sequence retries on its own; the update check has its own
// prompts. Lives for the whole process (its object survives scene changes).
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/asset.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/task.h"
#include "src/launch/version_config.h"

namespace zintra {

class UpgradeManager;
class NoticeTipPrompts;

class GameLaunch final : public engine::Component {
public:
    static inline const std::string IdfaPreferenceKey = "User_Idfa";

    std::shared_ptr<const engine::LayoutTemplate> launchTemplate;
    std::shared_ptr<const engine::LayoutTemplate> noticeTipTemplate;
    UpgradeManager* updater = nullptr;  // on the launch view's object (this one without a view); gone after the check
    std::string channelName;

    // Called once right after the game scripts started ("GameMain.Start()" ran): the place for
    // work that needs the running scripts, such as a script named on the command line.
    std::function<void()> onGameStarted;
    // Called once right before the scripts start: what exists then is the launch's own (the
    // development client's reload ends everything the scripts made after it).
    std::function<void()> onScriptsStarting;

    // The launch task has run its last step.
    bool isLaunchFinished() const { return launchFinished_; }

    // The layout instantiated below "UIRoot/TopLayer" of this object and named as the template;
    // null (reported) when the layer is missing or the template cannot be built.
    engine::SceneObject* InstantiateSceneObject(const engine::LayoutTemplate& layout);

    engine::Task InitNative();
    engine::Task InitLaunchTemplate();
    engine::Task InitAppVersion();
    engine::Task InitChannel();
    engine::Task InitSDK();
    engine::Task InitNoticeTipTemplate();
    engine::Task StartGameInLua();

    GameLaunch();
    ~GameLaunch() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task LaunchTask();
    engine::Task CheckUpdate();
    // The shipped configuration, read through the package manager's file requester; the
    // defaults when there is none or it cannot be read.
    engine::Task ReadShippedVersionConfig(VersionConfig& shipped);
    engine::Task RestartPackages();

    bool launchFinished_ = false;
    std::unique_ptr<NoticeTipPrompts> prompts_;  // bound for the updater while this lives
};

}  // namespace zintra
