// The system's classes as scripts reach them: the round contract, requests with script handlers,
// the file sandbox of GameUtility, UI events on destroyed elements, layouts by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/folders.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "script_test_support.h"
#include "src/net/api_request.h"
#include "src/round/scene/round_scene.h"
#include "src/scripting/lua/lua_env.h"
#include "src/scripting/lua/lua_stack.h"
#include "tests/support/temp_dir.h"

namespace zintra::scripting {
namespace {

using testing::ErrorLog;
using testing::ErrorOf;
using testing::RunLua;

// The callbacks append their own names to the Lua global heard, so the closing comparison checks
// both which ones fired and in what order. PauseGame gets a handler twice yet appears once in the
// expected text, because the second SetPauseGameAction replaces the first handler. HowToPlay is
// set too but must not turn up, since nothing in the test triggers it.
TEST(RoundContract, ScriptsDriveARoundThroughItsCallbacksAndScoreFields) {
    engine::PreferenceStore::SetShared(std::make_unique<engine::PreferenceStore>());
    engine::World world;
    // Each Frame advances game time by a fixed 1/60 s, so the round does not depend on how fast
    // the machine runs.
    world.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    BuildRoundScene(world);
    LuaEnv env;
    // Indexing with a built name passes no self, which is why bs is handed over as the first
    // argument. Lua makes a fresh name for each turn of the loop, so each closure keeps its own.
    RunLua(env, R"(
        heard = {}
        local bs = BubbleSystem.instance
        for _, name in ipairs({'StartGame', 'EndGame', 'ExitGame', 'PauseGame', 'HowToPlay'}) do
            bs['Set' .. name .. 'Action'](bs, function() heard[#heard + 1] = name end)
        end
        -- the scripts answer the pause callback
        bs:SetPauseGameAction(function() heard[#heard + 1] = 'PauseGame' bs.isPauseGame = 1 end)
        bs.isRestartKeyEnabled = false
        assert(bs:StartGame('11111111111', '12345', '1111111111', 5))
        assert(not bs.isGameOver and ScoreSystem.instance.score == 0)
        GameCountdown.instance:BeginCountDown()
        assert(GameCountdown.instance.countdownIsStarted)
        bs:PauseGame()
        assert(bs.isPauseGame ~= 0)
        bs:BackGame()
    )");
    // Ten frames are about 0.17 s of game time between BackGame and EndGame.
    for (int i = 0; i < 10; ++i) world.Frame();
    // The first chunk's local bs is gone, so it is fetched again, while the global heard carries
    // over. Reading a member that a class does not have raises an error, so building result also
    // proves that the four score fields exist. The second argument of the last assert prints the
    // real order when it differs.
    RunLua(env, R"(
        local bs = BubbleSystem.instance
        bs:EndGame()
        assert(bs.isGameOver)
        local s = ScoreSystem.instance
        result = { s.score, s.gameScore, s.timeBonusScore, s.clearBoardScore }
        assert(#result == 4)
        bs:ExitGame()
        assert(table.concat(heard, ',') == 'StartGame,PauseGame,EndGame,ExitGame', table.concat(heard, ','))
    )");
}

// One request gets three handlers: one given to Get, one for success and one for failure. The
// failure handler raises on purpose, to show that a script error ends up in the log and does not
// reach the C++ caller.
TEST(Requests, ScriptHandlersHearTheOutcomeAndGoQuietAfterDispose) {
    ErrorLog log;
    auto env = std::make_unique<LuaEnv>();
    RunLua(*env, R"(
        seen = {}
        req = APIRequest.Get('user/info', 'GET', function(api, code, text, r)
            seen[#seen + 1] = api .. ' ' .. code .. ' ' .. text .. ' ' .. tostring(r == req)
        end)
        req:AddParam('id', 7):AddParam('name', 'x'):SetRetryTime(1)
        req:AddSuccessedHandlerLua(function(json) seen[#seen + 1] = 'ok ' .. json end)
        req:AddFailedHandlerLua(function(code, content) error('handler fails') end)
        assert(req.forms.id == '7' and req.forms.name == 'x' and req.retryRemain == 1)
    )");
    // Declared outside the block because this copy must outlive the environment: the calls after
    // Dispose go through it, and the last check expects it to be the sole owner.
    std::shared_ptr<APIRequest> req;
    {
        lua_State* L = env->L();
        lua_getglobal(L, "req");
        req = Stack<std::shared_ptr<APIRequest>>::Get(L, -1);
        // Balances the lua_getglobal above. The shared_ptr already holds the object, so popping
        // the stack slot does not end it.
        lua_pop(L, 1);
    }
    ASSERT_TRUE(req);
    // The Get handler receives the request itself as its last argument, and r == req in the script
    // shows that it compares equal to the object the script already holds.
    req->HanderEvents(nullptr, 200, R"({"code":0})");
    req->ExecSuccessHandlerStr(R"({"a":1})");
    req->ExecFailedHandler(500, "down");
    RunLua(*env, R"(assert(seen[1] == 'user/info 200 {"code":0} true', seen[1]) assert(seen[2] == 'ok {"a":1}'))");
    // The one error is the raise inside the failure handler. The same count after Dispose shows
    // that the late calls added none.
    EXPECT_EQ(log.errors.size(), 1u);

    env->Dispose();
    req->HanderEvents(nullptr, 200, "late");  // the script side is gone: nothing runs
    req->ExecSuccessHandlerStr("late");
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(req.use_count(), 1);  // Lua let go of it
}

TEST(GameUtilityFiles, ScriptsReachOnlyTheGamesFolders) {
    test::TempDir dir;
    // The app folders are global to the process, so they are saved here and put back at the end.
    // The EXPECT checks below do not leave the test early, so a failed one still gets to the
    // restore.
    const engine::Folders saved = engine::AppFolders();
    engine::SetAppFolders({dir / "streaming", dir / "persistent", dir / "cache"});
    std::filesystem::create_directories(dir / "streaming");
    std::ofstream(dir / "streaming/shipped.txt") << "shipped";
    // This file really exists beside persistent/, so the path with '/../' would resolve to it. Its
    // refusal therefore cannot be confused with a missing file.
    std::ofstream(dir / "outside.txt") << "secret";
    LuaEnv env;
    // The notes folder does not exist yet and has to be made before the write. The shipped file is
    // read as well, which shows that the streaming folder is open for reading.
    RunLua(env, R"(
        local p = GameUtility.persistentDataPath .. '/notes/a.txt'
        GameUtility.CheckFileAndCreateDirWhenNeeded(p)
        assert(GameUtility.SafeWriteAllText(p, 'hello'))
        assert(GameUtility.SafeReadAllText(p) == 'hello')
        assert(GameUtility.SafeReadAllText(GameUtility.streamingAssetsPath .. '/shipped.txt') == 'shipped')
    )");
    struct Case { const char* code; };
    // The cases climb out with dots, use an absolute path, write and delete in the streaming
    // folder, and copy to a relative target. The copy's source was written above and is allowed,
    // so the refusal comes from its target.
    const Case refused[] = {
        {"GameUtility.SafeReadAllText(GameUtility.persistentDataPath .. '/../outside.txt')"},
        {"GameUtility.SafeWriteAllText('/tmp/zintra-escape.txt', 'x')"},
        {"GameUtility.SafeWriteAllText(GameUtility.streamingAssetsPath .. '/new.txt', 'x')"},  // read-only
        {"GameUtility.SafeDeleteFile(GameUtility.streamingAssetsPath .. '/shipped.txt')"},
        {"GameUtility.SafeCopyFile(GameUtility.persistentDataPath .. '/notes/a.txt', 'relative.txt')"},
    };
    for (const Case& c : refused)
        EXPECT_NE(ErrorOf(env, c.code).find("path outside the game's folders"), std::string::npos) << c.code;
    // An error message alone would not show that the disk was left untouched, so the results are
    // checked there too.
    EXPECT_FALSE(std::filesystem::exists("/tmp/zintra-escape.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "streaming/shipped.txt"));
    engine::SetAppFolders(saved);
}

TEST(UiBindings, EventsOfADestroyedButtonAreNullAndLayoutsBuildByName) {
    test::TempDir dir;
    const engine::Folders saved = engine::AppFolders();
    engine::SetAppFolders({dir / "streaming", dir / "persistent", dir / "cache"});
    // The layout name maps to a path below the streaming folder: 'UI/Panels/Hello' is read from
    // streaming/UI/Panels/Hello.layout.json.
    std::filesystem::create_directories(dir / "streaming/UI/Panels");
    std::ofstream(dir / "streaming/UI/Panels/Hello.layout.json")
        << R"({"format": 1, "root": {"name": "Hello", "children": [{"name": "Label", "components": [{"type": "Text", "text": "hi"}]}]}})";
    engine::World world;
    LuaEnv env;
    // The script keeps button and its onClick in separate globals, so that after the destroy the
    // event can be tested through its own handle and not through the button.
    RunLua(env, R"(
        local go = GameObject('Btn')
        button = LuaHelper.AddComponent(go, 'Button')
        clicks = 0
        onClick = button.onClick
        onClick:AddListener(function() clicks = clicks + 1 end)
        onClick:Invoke()
        assert(clicks == 1 and onClick.listenerCount == 1)
        GameObject.Destroy(go)

        local root = Layout.Instantiate('UI/Panels/Hello')
        label = root.transform:Find('Label').gameObject:GetComponent('Text')
        assert(label.text == 'hi')
    )");
    // GameObject.Destroy only queues the object. The flush carries it out without running a frame,
    // and from then on the handles kept by the script read as null.
    world.FlushDestroys();
    RunLua(env, "assert(button:IsNull() and onClick:IsNull())");
    EXPECT_NE(ErrorOf(env, "onClick:Invoke()").find("attempt to use a destroyed UIEvent"), std::string::npos);
    EXPECT_NE(ErrorOf(env, "Layout.Instantiate('UI/Panels/Missing')").find("Missing"), std::string::npos);
    engine::SetAppFolders(saved);
}

}  // namespace
}  // namespace zintra::scripting
