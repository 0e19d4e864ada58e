/*
 * Takes the Lua host through whole game lifetimes: loading the script package, starting the entry
 * modules, frames, focus and scene events, script errors, limits, restart and disposal. Build
 * makes a game from a map of module names to Lua sources and must come first; StartAll or the
 * single start calls follow, and Frames advances the world. Scripts append to the global table
 * calls through Record, and Global evaluates a Lua expression in the host's current environment
 * and returns it as text, so one joined string shows both which calls were made and their order.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "host_fixture.h"
#include "src/scripting/lua_updater.h"

namespace zintra::scripting::testing {
namespace {

// Loaded before the other entry modules, so it defines the Record function and the counters they
// rely on. Its own Record comes last and therefore shows that the whole module ran.
const char* kCommonMain = R"(
calls = {}
function Record(s) calls[#calls + 1] = s end
updates, lates, fixeds = 0, 0, 0
function Update(dt, udt) updates = updates + 1 lastDt = dt lastUdt = udt end
function LateUpdate() lates = lates + 1 end
function FixedUpdate(step) fixeds = fixeds + 1 lastStep = step end
Record('Common.Main')
)";
const char* kHotfix = R"(
HotfixMain = {}
function HotfixMain.Start() Record('HotfixMain.Start') end
function HotfixMain.Stop() Record('HotfixMain.Stop') end
)";
const char* kGameMain = R"(
GameMain = {}
function GameMain.Start() Record('GameMain.Start') end
function GameMain.OnLevelWasLoaded() Record('OnLevelWasLoaded') end
function GameMain.OnApplicationQuit() Record('OnApplicationQuit') end
function GameMain.OnApplicationEnter() Record('OnApplicationEnter') end
function GameMain.OnApplicationLeave() Record('OnApplicationLeave') end
)";

// Entries in extra replace a default module of the same name or add a new one. Assigning through
// m[k] matters here, since insert would keep the default: Game({{"Hotfix.HotfixMain", code}})
// swaps the hotfix alone.
std::map<std::string, std::string> Game(std::map<std::string, std::string> extra = {}) {
    std::map<std::string, std::string> m{{"Common.Main", kCommonMain}, {"Hotfix.HotfixMain", kHotfix}, {"GameMain", kGameMain}};
    for (auto& [k, v] : extra) m[k] = v;
    return m;
}

// Matches part of a line, so an expected text can stop before the changing end of a traceback.
bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

using LuaManagerTest = HostFixture;

TEST_F(LuaManagerTest, StartsTheEntryModulesInOrderAndForwardsTheFrames) {
    Build(Game({{"Deep.Two.Levels", "return 'deep'"}}));
    ErrorLog log;
    StartAll();
    EXPECT_EQ(host()->AssetbundleName, "lua.assetbundle");
    EXPECT_TRUE(host()->HasGameStart);
    EXPECT_EQ(Global("table.concat(calls, ',')"), "Common.Main,HotfixMain.Start,GameMain.Start");
    ASSERT_NE(host()->luaUpdater, nullptr);
    EXPECT_EQ(host()->luaUpdater, host()->GetComponent<LuaUpdater>());

    // The start may already have run frames, so updates are counted as a difference from here.
    const std::string before = Global("updates");
    Frames(6);  // 0.1 s at 1/60: five fixed steps of 0.02
    EXPECT_EQ(std::stoi(Global("updates")) - std::stoi(before), 6);
    EXPECT_EQ(Global("math.abs(lastDt - 1/60) < 1e-6 and math.abs(lastUdt - 1/60) < 1e-6"), "true");
    // The bound is one below the five steps, so a fifth step lost to rounding does not fail the
    // test.
    EXPECT_GE(std::stoi(Global("fixeds")), 4);
    EXPECT_EQ(Global("math.abs(lastStep - 0.02) < 1e-6"), "true");
    EXPECT_EQ(Global("require('Deep.Two.Levels')"), "deep");  // Lua/Deep/Two/Levels.lua.bytes
    // The package manager as scripts see it (its manifest is reached through a const getter).
    EXPECT_EQ(Global("ABundleManager.Instance.curManifest:Length() > 0"), "true");
    EXPECT_EQ(Global("select(2, ABundleManager.Instance:MapAssetPath('Lua/GameMain.lua.bytes'))"), "lua.assetbundle");
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(LuaManagerTest, RequiringBeforeThePackageIsLoadedFailsAndTheHostKeepsRunning) {
    Build(Game());
    ErrorLog log;
    host()->Startup();  // no package load
    host()->OnInit();
    EXPECT_TRUE(Contains(log.errors, "Load lua script failed : Lua/Common/Main.lua.bytes, You should preload lua assetbundle first!!!"));
    EXPECT_TRUE(Contains(log.errors, "ZintraLua exception : [string \"chunk\"]:1: module 'Common.Main' not found"));
    // A module that is in no package fails earlier, when its path is looked up, and so logs a
    // different error from a module whose package is merely not loaded.
    host()->SafeDoString("require('Not.There')");
    EXPECT_TRUE(Contains(log.errors, "MapAssetPath failed : Lua/Not/There.lua.bytes"));
    Frames(3);
    // The environment must still evaluate scripts after its entry module failed to load.
    EXPECT_EQ(Global("1 + 1"), "2");
}

TEST_F(LuaManagerTest, ApplicationEventsReachTheScriptsOnlyAfterStartGame) {
    Build(Game());
    host()->flushEvents = [this] { host()->SafeDoString("Record('Flush')"); };
    bool started = false;
    // The task gets its data as parameters, not captures: a coroutine copies its parameters into
    // its frame, while captures would live in the temporary lambda and be gone after the first
    // suspension. The pointer to started stays valid because this test waits for the task below.
    auto h = world->CreateObject("Starter")->AddComponent<engine::Component>()->StartTask(
        [](engine::TaskHandle ready, bool* ok) -> engine::Task {
            co_await ready;
            LuaManager::Instance()->Startup();
            // The package has to be loaded before OnInit, which requires Common.Main from it.
            auto* loader = ABundleManager::Instance()->LoadAssetBundleAsync("lua.assetbundle", engine::AssetType::Text);
            co_await engine::WaitFor{*loader};
            loader->Dispose();
            *ok = true;
        }(packagesReady, &started));
    // The task also stops running if it ends early; started tells that apart from reaching its
    // last line.
    ASSERT_TRUE(RunUntil([&] { return !world->tasks().IsRunning(h); }) && started);
    host()->flushEvents = [this] { host()->SafeDoString("Record('Flush')"); };
    host()->OnInit();
    host()->StartHotfix(false);

    // Every event is sent once before StartGame, and none may leave a trace in calls, not even the
    // flush. The scene load needs the following frame to take effect.
    world->SetFocus(false);
    world->SetFocus(true);
    world->LoadScene("Other");
    Frames(1);
    host()->OnApplicationQuit();
    EXPECT_FALSE(host()->HasGameStart);
    EXPECT_EQ(Global("table.concat(calls, ',')"), "Common.Main,HotfixMain.Start");

    host()->StartGame();
    world->SetFocus(false);
    world->SetFocus(true);
    world->LoadScene("Again");
    Frames(1);
    host()->OnApplicationQuit();
    // Joining from index 3 skips the two entries checked above. Losing focus gives the script's
    // leave handler first and the flush after it.
    EXPECT_EQ(Global("table.concat(calls, ',', 3)"),
              "GameMain.Start,OnApplicationLeave,Flush,OnApplicationEnter,OnLevelWasLoaded,OnApplicationQuit");
}

TEST_F(LuaManagerTest, FullCollectionEveryHundredFramesOnly) {
    Build(Game());
    StartAll();
    const int64_t start = world->time.frameCount;
    // Stop the collector's own steps, so only the host's full collections free anything; garbage
    // made every frame shows, after all of the frame's updates, the frames where memory went down.
    host()->SafeDoString(R"(
        collectgarbage('stop')
        gcFrames = {}
        local last = collectgarbage('count')
        function LateUpdate()
            for i = 1, 100 do local garbage = {i} end
            if collectgarbage('count') < last then gcFrames[Time.frameCount] = true end
            last = collectgarbage('count')
        end
    )");
    // Hands the environment over again so that the updater takes up the LateUpdate just defined in
    // place of the one from Common.Main.
    host()->luaUpdater->Restart(host()->GetLuaEnv());
    // The start takes as many frames as its loading threads need, on a loaded machine more than
    // a hundred: the frames watched are the next 310, wherever they begin.
    Frames(310);
    // Lists the multiples of 100 after start, up to and including start + 310. With start at 250
    // the loop begins at (2 + 1) * 100 and gives 300,400,500; with start at 95 it gives four
    // frames, 100 to 400.
    std::string hundreds;
    for (int64_t f = (start / 100 + 1) * 100; f <= start + 310; f += 100)
        hundreds += (hundreds.empty() ? "" : ",") + std::to_string(f);
    // pairs visits the keys in no fixed order, so they are sorted before they are joined.
    EXPECT_EQ(Global("(function() local t = {} for f in pairs(gcFrames) do t[#t + 1] = f end table.sort(t) "
                     "return table.concat(t, ',') end)()"),
              hundreds);
}

TEST_F(LuaManagerTest, ScriptErrorsInEveryHostCallAreReportedAndSwallowed) {
    // Each callback fails with a word of its own, so every log line can be traced to one call.
    Build({{"Common.Main", "function Update() error('u') end function LateUpdate() error('l') end "
                           "function FixedUpdate() error('f') end"},
           {"Hotfix.HotfixMain", "HotfixMain = { Start = function() error('hotfix') end, Stop = function() end }"},
           {"GameMain", "GameMain = { Start = function() error('start') end, "
                        "OnApplicationLeave = function() error('leave') end }"}});
    ErrorLog log;
    bool flushed = false;
    StartAll();
    host()->flushEvents = [&] { flushed = true; };
    EXPECT_TRUE(host()->HasGameStart);  // set although GameMain.Start failed
    Frames(3);
    // The leave handler raises an error here, and the host must still get through its flush and
    // the disposal.
    world->SetFocus(false);
    host()->Dispose();
    EXPECT_TRUE(flushed);
    // Calls by the host and calls by the updater are logged in two formats, and the space before
    // "stack traceback" belongs to the host's. Texts that read these logs depend on the exact
    // form.
    const char* expected[] = {
        "ZintraLua exception : Hotfix/HotfixMain.lua:1: hotfix\n stack traceback:\n\t[C]: in function 'error'",
        "ZintraLua exception : GameMain.lua:1: start\n stack traceback:",
        "ZintraLua exception : GameMain.lua:1: leave",
        "luaUpdate err : Common/Main.lua:1: u\nstack traceback:\n\t[C]: in function 'error'",
        "luaLateUpdate err : Common/Main.lua:1: l\nstack traceback:",
        "luaFixedUpdate err : Common/Main.lua:1: f\nstack traceback:",
    };
    for (const char* e : expected) EXPECT_TRUE(Contains(log.errors, e)) << e << "\nlogged:\n" << ::testing::PrintToString(log.errors);
    Frames(2);  // nothing left to call
    EXPECT_EQ(host()->GetLuaEnv(), nullptr);
}

// A downloaded hotfix that loops or eats memory is stopped with its error, and the game starts.
TEST_F(LuaManagerTest, AHotfixPastItsLimitsIsSkippedAndTheGameStarts) {
    // The limits are static and would carry over into later tests, so they are saved here and put
    // back at the end.
    const ScriptLimits saved = LuaManager::scriptLimits;
    LuaManager::scriptLimits = {.memoryBytes = std::size_t{16} << 20, .callTime = std::chrono::milliseconds(500)};
    struct Case {
        const char* hotfix;
        const char* logged;
    };
    // The first hotfix fails while its module loads, the second while its Start runs. The second
    // keeps strings of 64 KB, so the 16 MB budget is gone after at most about 256 rounds, well
    // before time should matter.
    const Case cases[] = {
        {"Record('hotfix loaded')\nwhile true do end",
         "ZintraLua exception : Hotfix/HotfixMain.lua:2: the script ran longer than 500 ms and was stopped"},
        {"HotfixMain = {Start = function() local t = {} while true do t[#t + 1] = string.rep('x', 1 << 16) .. #t end end}",
         "ZintraLua exception : not enough memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hotfix);
        Build(Game({{"Hotfix.HotfixMain", c.hotfix}}));
        ErrorLog log;
        StartAll();
        EXPECT_TRUE(host()->HasGameStart);
        // Searched for, not compared as a whole, because the first hotfix also records a line
        // before it loops.
        EXPECT_NE(Global("table.concat(calls, ',')").find("GameMain.Start"), std::string::npos);
        EXPECT_TRUE(Contains(log.errors, c.logged)) << ::testing::PrintToString(log.errors);
        Frames(2);
        EXPECT_NE(Global("updates"), "0");  // the frames reach the scripts
        // Ends this case's game so that the next can be built. GoogleTest calls TearDown again
        // after the test, so the fixture's version has to bear being run twice.
        TearDown();
    }
    // Reached even after a failed check, since the loop uses EXPECT, which carries on, and not
    // ASSERT, which would return.
    LuaManager::scriptLimits = saved;
}

TEST_F(LuaManagerTest, RestartStartsOverWithoutTheGame) {
    Build(Game());
    StartAll();
    // A marker in the old environment; reading it as nil after the restart shows that the globals
    // were replaced, not just the modules run again.
    host()->SafeDoString("leftover = true");
    host()->Restart();
    EXPECT_FALSE(host()->HasGameStart);
    EXPECT_EQ(Global("table.concat(calls, ',')"), "Common.Main");
    EXPECT_EQ(Global("leftover"), "nil");
    Frames(2);
    // The counter began again at 0 with the new Common.Main, so 2 is exactly the frames run since
    // the restart.
    EXPECT_EQ(Global("updates"), "2");  // the new environment's Update is called
    host()->StartHotfix(true);
    host()->StartGame();
    EXPECT_TRUE(host()->HasGameStart);
    // The new environment has no hotfix module yet: its Stop fails (reported), then it loads.
    EXPECT_EQ(Global("table.concat(calls, ',')"), "Common.Main,HotfixMain.Start,GameMain.Start");

    // From a script, the restart waits for the next frame: the calling environment stays whole.
    host()->SafeDoString("LuaManager.Instance:Restart() Record('still here')");
    EXPECT_TRUE(host()->HasGameStart);
    EXPECT_EQ(Global("calls[#calls]"), "still here");
    Frames(1);
    EXPECT_FALSE(host()->HasGameStart);
    EXPECT_EQ(Global("table.concat(calls, ',')"), "Common.Main");
}

TEST_F(LuaManagerTest, BackKeyAsksBeforeExitingEvenBeforeTheGameStarts) {
    Build(Game());
    host()->Startup();
    std::vector<ExitNotice> shown;
    LuaManager::showExitNotice = [&](const ExitNotice& n) { shown.push_back(n); };
    bool pressed = false;
    world->pollInput = [&](engine::World& w) {
        // The key goes down and up in the first poll only, so the three frames must produce a
        // single notice.
        if (!pressed) w.input.KeyDown(27), w.input.KeyUp(27);
        pressed = true;
    };
    Frames(3);
    // The hook is static and refers to the local vector, so it is cleared before the ASSERT below
    // can leave the test.
    LuaManager::showExitNotice = nullptr;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Oops!");
    EXPECT_EQ(shown[0].content, "Are you sure you want to exit !");
    EXPECT_EQ(shown[0].cancelText, "Cancel");
    EXPECT_EQ(shown[0].exitText, "Exit");
    EXPECT_FALSE(world->quitRequested());
    // The key press alone must not quit; the request comes from the notice's own callback.
    shown[0].onExit();
    EXPECT_TRUE(world->quitRequested());
}

TEST_F(LuaManagerTest, TaskRunnerWaitsOnEngineWaitsAndSequences) {
    Build(Game());
    ErrorLog log;
    StartAll();
    // Covers each kind of wait: a time, nil for the next frame, a coroutine, a function run as a
    // sequence, and a number, which is refused so that its callback does not run. Results are read
    // from index 4 because the start has already recorded three entries.
    host()->SafeDoString(R"(
        local go = GameObject('Runner')
        runner = LuaHelper.AddMissingComponent(go, 'TaskRunner')
        assert(LuaHelper.AddMissingComponent(go, 'TaskRunner') == runner)
        startFrame = Time.frameCount
        runner:YieldAndCallback(WaitForSeconds(0.1), function() Record('seconds') end)
        runner:YieldAndCallback(nil, function() Record('frame') end)
        runner:YieldAndCallback(coroutine.create(function()
            coroutine.yield()
            coroutine.yield(WaitForSeconds(0.05))
            Record('sequence body')
        end), function() Record('sequence') end)
        runner:YieldAndCallback(function() error('inside') end, function() Record('after failure') end)
        runner:YieldAndCallback(42, function() Record('never') end)
    )");
    // The failing sequence ends in its first step, inside YieldAndCallback; its callback still runs.
    EXPECT_EQ(Global("table.concat(calls, ',', 4)"), "after failure");
    Frames(2);
    EXPECT_EQ(Global("table.concat(calls, ',', 4)"), "after failure,frame");
    // Makes twelve frames, about 0.2 s. The coroutine needs one frame plus 0.05 s, about three
    // more, and so finishes before the 0.1 s wait, which takes about six.
    Frames(10);
    EXPECT_EQ(Global("table.concat(calls, ',', 4)"), "after failure,frame,sequence body,sequence,seconds");
    EXPECT_TRUE(Contains(log.errors, "TaskRunner sequence err : [string \"chunk\"]:13: inside\nstack traceback:"));
    EXPECT_TRUE(Contains(log.errors, "TaskRunner err : cannot wait on a number"));

    // A wait that outlives its environment ends quietly.
    host()->SafeDoString("runner:YieldAndCallback(WaitForSeconds(0.05), function() Record('late') end)");
    host()->Dispose();
    // Counted after Dispose, so only the wait left behind could add an error. It is due after
    // about three frames, well within the ten.
    const auto errors = log.errors.size();
    Frames(10);
    EXPECT_EQ(log.errors.size(), errors);
}

TEST_F(LuaManagerTest, ExecFilesRunInTheGameEnvironment) {
    Build(Game());
    StartAll();
    const auto ok = dir / "ok.lua";
    const auto bad = dir / "bad.lua";
    // The temporary stream closes at the end of the statement, so the file is fully written before
    // it is run.
    std::ofstream(ok) << "assert(LuaManager.Instance.HasGameStart) Record('exec')";
    std::ofstream(bad) << "local function f() error('exec failed') end\nf()";
    EXPECT_EQ(RunExecFile(ok.string()), 0);
    EXPECT_EQ(Global("calls[#calls]"), "exec");
    ::testing::internal::CaptureStderr();
    // A script error and an unreadable file both return 1 and are told apart only by the text on
    // stderr, so capturing has to start before these calls.
    EXPECT_EQ(RunExecFile(bad.string()), 1);
    EXPECT_EQ(RunExecFile((dir / "missing.lua").string()), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("bad.lua:1: exec failed\nstack traceback:"), std::string::npos) << err;
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
}

}  // namespace
}  // namespace zintra::scripting::testing
