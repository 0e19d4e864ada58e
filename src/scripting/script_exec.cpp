/*
 * Brings the scripts up from their package and can then run one extra file in the same
 * environment. StartExec puts a runner on its own object; the runner's task waits for the start
 * sequence, runs the file only if the package loaded, stores the exit code and asks the world to
 * quit.
 */
#include "src/scripting/script_exec.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/assets/asset.h"
#include "src/common/logger.h"
#include "src/packages/abundle_manager.h"
#include "src/scripting/lua_manager.h"

namespace zintra::scripting {
namespace {

// Owns the exec task on its own object, so the task ends with it.
class ExecRunner final : public engine::Component {
public:
    engine::TaskHandle packagesReady;
    std::string path;
    // Borrowed from the caller and written when the task finishes, so it must outlive the runner's
    // task.
    int* exitCode = nullptr;

    void Start() override { StartTask(Run()); }

private:
    engine::Task Run() {
        bool loaded = false;
        co_await StartTask(StartScriptsFromPackage(packagesReady, &loaded));
        *exitCode = loaded ? RunExecFile(path) : 1;
        if (!loaded) std::fprintf(stderr, "zintra: --exec: the Lua package could not be loaded\n");
        world().Quit();
    }
};

}  // namespace

engine::Task StartScriptsFromPackage(engine::TaskHandle packagesReady, bool* packageLoaded) {
    co_await packagesReady;
    LuaManager* host = LuaManager::Instance();
    host->Startup();
    ABundleManager* packages = ABundleManager::Instance();
    // Marked resident before the load is requested, so the mark is already in place when the
    // package arrives.
    packages->SetAssetBundleResident(host->AssetbundleName, true);
    bool loaded = false;
    if (AssetBundleAsyncLoader* loader =
            packages->LoadAssetBundleAsync(host->AssetbundleName, engine::AssetType::Text, false)) {
        co_await engine::WaitFor{*loader};
        // Success is read from the package manager after the wait, before the loader is disposed.
        // A null loader skips this block and counts as a failed load.
        loaded = packages->IsAssetBundleLoaded(host->AssetbundleName);
        loader->Dispose();
    }
    if (!loaded) Logger::LogError("The Lua package " + host->AssetbundleName + " could not be loaded");
    if (packageLoaded) *packageLoaded = loaded;
    host->OnInit();
    host->StartHotfix(false);
    host->StartGame();
}

int RunExecFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zintra: --exec: cannot read %s\n", path.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    LuaEnv* env = LuaManager::Instance()->GetLuaEnv();
    if (!env) {
        std::fprintf(stderr, "zintra: --exec: no script environment\n");
        return 1;
    }
    // The leading "@" tells Lua that the chunk name is a file name, so a script at tools/a.lua
    // reports errors as "tools/a.lua:3:" and not as quoted source text.
    const std::string name = "@" + path;
    if (auto err = env->DoString(text.str(), name)) {
        std::fprintf(stderr, "%s\n%s\n", err->message.c_str(), err->traceback.c_str());
        return 1;
    }
    return 0;
}

void StartExec(engine::World& world, engine::TaskHandle packagesReady, std::string path, int* exitCode) {
    engine::SceneObject* object = world.CreateObject("ScriptExec");
    object->SetSurvivesSceneChange(true);
    auto* runner = object->AddComponent<ExecRunner>();
    // These fields are filled in after AddComponent, so the runner may read them only from Start
    // onwards.
    runner->packagesReady = packagesReady;
    runner->path = std::move(path);
    runner->exitCode = exitCode;
}

}  // namespace zintra::scripting
