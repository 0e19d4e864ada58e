// The update check as the scripts start it: StartCheckUpdate hands back what TaskRunner waits
// on, and the callback runs once the check has installed the served release.
#include <gtest/gtest.h>

#include "src/scripting/lua/lua_env.h"
#include "src/scripting/task_runner.h"
#include "tests/src/scripting/script_test_support.h"
#include "tests/src/update/update_fixture.h"

namespace zintra {
namespace {

class UpgradeScriptTest : public test::UpdateFixture {};

TEST_F(UpgradeScriptTest, ScriptsStartTheCheckAndWaitForItsEnd) {
    world->CreateObject("Runner")->AddComponent<TaskRunner>();
    scripting::LuaEnv env;
    scripting::testing::RunLua(env, R"(
        local updater = GameObject.FindByPath('Launch'):GetComponent('UpgradeManager')
        local runner = GameObject.FindByPath('Runner'):GetComponent('TaskRunner')
        checked = nil
        local check = updater:StartCheckUpdate()
        assert(not check.isDone)
        runner:YieldAndCallback(check, function() checked = {installed = updater.installed, error = updater.hasError} end)
    )");
    ASSERT_TRUE(RunUntil([&] { return !env.DoString("assert(checked)").has_value(); }, 60.0));
    scripting::testing::RunLua(env, "assert(checked.installed and not checked.error)");
    EXPECT_TRUE(updater->installed);
    EXPECT_TRUE(updater->refusal.empty()) << updater->refusal;
}

}  // namespace
}  // namespace zintra
