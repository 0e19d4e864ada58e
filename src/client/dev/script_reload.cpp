#include "src/client/dev/script_reload.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/client/dev/error_panel.h"
#include "src/common/messenger.h"
#include "src/launch/ui_notice_tip.h"
#include "src/packages/abundle_manager.h"
#include "src/scripting/script_exec.h"
#include "src/scripting/lua/lua_error.h"
#include "src/scripting/lua_manager.h"
#include "src/scripting/task_runner.h"

namespace zintra::client::dev {
namespace fs = std::filesystem;
namespace {

constexpr auto kLookInterval = std::chrono::milliseconds(100);

void AddTree(const engine::SceneObject& object, std::set<const engine::SceneObject*>& into) {
    into.insert(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i) AddTree(*object.GetChild(i), into);
}

}  // namespace

void ScriptReload::ScriptsStarted() {
    started_ = true;
    launchObjects_.clear();
    engine::World& w = world();
    for (std::size_t i = 0; i < w.rootCount(); ++i) AddTree(*w.GetRoot(i), launchObjects_);
    seenStamp_ = folder->builtStamp();
}

void ScriptReload::Update() {
    if (!started_ || reloading_ || !folder) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextLook_) return;
    nextLook_ = now + kLookInterval;
    ContentFolder::Look look = folder->LookNow();
    if (look.stamp == seenStamp_) return;
    seenStamp_ = look.stamp;
    std::string error;
    bool rebuilt = false;
    if (!folder->Prepare(look.stamp, error, &rebuilt)) {
        // The game goes on with the last good build; the next save is looked at again.
        ErrorPanel::Clear();
        scripting::ReportScriptErrorText("content build: " + error + "\n(the game goes on with the last good build)");
        return;
    }
    if (!rebuilt) return;
    reloading_ = true;
    StartTask(Reload(look.newestWrite));
}

void ScriptReload::EndScriptObjects() {
    engine::World& w = world();
    // Screens, rounds and whatever else the scripts built since the hand-over.
    std::vector<engine::SceneObject*> ended;
    for (std::size_t i = 0; i < w.rootCount(); ++i) {
        engine::SceneObject* root = w.GetRoot(i);
        if (!launchObjects_.count(root) && root->name() != ErrorPanel::kObjectName) ended.push_back(root);
    }
    // What they hung below the launch's objects, and the runners they added to them: the
    // runners hold the old scripts' waits.
    for (std::size_t i = 0; i < w.rootCount(); ++i) {
        std::vector<engine::SceneObject*> stack{w.GetRoot(i)};
        while (!stack.empty()) {
            engine::SceneObject* o = stack.back();
            stack.pop_back();
            if (!launchObjects_.count(o)) continue;
            for (TaskRunner* runner : o->GetComponents<TaskRunner>()) w.Destroy(runner);
            for (std::size_t c = 0; c < o->childCount(); ++c) {
                engine::SceneObject* child = o->GetChild(c);
                if (launchObjects_.count(child)) stack.push_back(child);
                else ended.push_back(child);
            }
        }
    }
    for (engine::SceneObject* o : ended) w.Destroy(o);
    if (UINoticeTip::Instance()->IsShowing) UINoticeTip::Instance()->HideTip();
    Messenger::Cleanup();
}

engine::Task ScriptReload::Reload(fs::file_time_type saved) {
    const auto started = std::chrono::steady_clock::now();
    LuaManager* host = LuaManager::Instance();
    // A round and a replay end through their own calls, which give the lobby's camera back.
    host->SafeDoString(
        "if GameRound ~= nil and GameRound.IsUp() then GameRound.Destroy() end "
        "if ReplayViewer ~= nil and ReplayViewer.IsOpen() then ReplayViewer.Close() end");
    co_await engine::NextFrame{};
    host->StopHotfix();
    host->Dispose();
    EndScriptObjects();
    ErrorPanel::Clear();
    co_await engine::NextFrame{};

    ABundleManager* packages = ABundleManager::Instance();
    co_await packages->StartTask(packages->Cleanup());
    co_await packages->StartTask(packages->Initialize());
    host->InitLuaEnv();
    // The layouts the old scripts built from are kept by the layout loader: drop them before
    // the new scripts build any.
    host->SafeDoString("Layout.ForgetTemplates()");
    // The package manager is up again already: nothing to wait for.
    co_await StartTask(scripting::StartScriptsFromPackage({}));
    reloading_ = false;
    const auto now = std::chrono::steady_clock::now();
    const double reloadMs = std::chrono::duration<double, std::milli>(now - started).count();
    const double sinceSave =
        std::chrono::duration<double>(fs::file_time_type::clock::now() - saved).count();
    engine::LogInfo("zintra: scripts restarted on the saved change (" + std::to_string(static_cast<int>(reloadMs)) +
                    " ms to restart, " + std::to_string(static_cast<int>(sinceSave * 1000)) + " ms after the save)");
}

ScriptReload* AttachScriptReload(engine::World& world, ContentFolder& folder) {
    engine::SceneObject* object = world.CreateObject("ScriptReload");
    object->SetSurvivesSceneChange(true);
    auto* reload = object->AddComponent<ScriptReload>();
    reload->folder = &folder;
    return reload;
}

}  // namespace zintra::client::dev
