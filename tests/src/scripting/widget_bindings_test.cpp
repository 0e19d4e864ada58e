// The widgets, channels and the common updater list as scripts use them: listeners written in
// Lua hear presses made through the event system, fields written in Lua change what the widgets
// do, and the channel manager's operations answer as its C++ callers see them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/ui/camera.h"
#include "script_test_support.h"
#include "src/common/logger.h"
#include "src/platform/channel/channel_manager.h"
#include "src/scripting/lua/lua_env.h"
#include "tests/src/widgets/widget_screen.h"

namespace zintra {
namespace {

using scripting::LuaEnv;
using scripting::testing::ErrorOf;
using scripting::testing::RunLua;

// Adds nothing to the shared widget screen; Build, Idle, Press, Release and ui come from the base,
// and the name only groups these tests. Each test lets a first script set things up, drives frames
// or presses from C++, then has a second script in the same environment check what was heard.
struct WidgetScripts : test::WidgetScreen {};

// heard and kept are written without local because the checking script is a separate chunk and can
// reach only globals. The page's two events come first in heard, since the script calls the page's
// methods itself before any press is made.
TEST_F(WidgetScripts, ScriptListenersHearPressesAndScriptFieldsChangeTheWidgets) {
    ASSERT_TRUE(Build());
    LuaEnv env;
    RunLua(env, R"(
        local screen = GameObject.FindByPath('Canvas/Screen')
        local function get(path, type) return screen:Find(path):GetComponent(type) end
        heard = {}
        local function note(text) heard[#heard + 1] = text end
        get('Banner', 'UIPointerDoubleClick').onClick:AddListener(function(data)
            kept = data  -- read again after the event
            note('double ' .. math.floor(data.position.x) .. ',' .. math.floor(data.position.y))
        end)
        local press = get('Card', 'UIPointerLongPress')
        press.durationThreshold = 0.3
        press.onLongPress:AddListener(function() note('long ' .. tostring(press.longPressTriggered)) end)
        press.onClick:AddListener(function() note('card click') end)
        local clicker = get('Clicker', 'UIPointerDownUp')
        clicker.onPressDown:AddListener(function() note('down') end)
        clicker.onPressUp:AddListener(function() note('up') end)
        get('Clicker', 'UIPointerClick').onClick:AddListener(function() note('click') end)
        local page = get('Page', 'UIBaseAnimation')
        page.onOpen:AddListener(function() note('opened') end)
        page.onClose:AddListener(function() note('closed') end)
        page:OnPageOpend()
        page:OnPageClosed()
        get('Footer', 'SafeAreaPadding').type = SafeType.TOP
        local gradient = get('Gradient', 'ImageGradient')
        gradient.Color1 = Color(0, 1, 0)
        gradient.Angle = 0
    )");
    // A value outside SafeType must raise an error that names the accepted ones. The refused 7
    // must also leave the earlier TOP in place, as the Footer position checked below depends on
    // it.
    EXPECT_NE(ErrorOf(env, "GameObject.FindByPath('Canvas/Screen/Footer'):GetComponent('SafeAreaPadding').type = 7")
                  .find("TOP (0) or BOTTOM (1)"),
              std::string::npos);
    Idle(1.0);  // away from the start-up moment, which a first press counts as its pair
    // Two presses 0.1 s apart must give one double click, so heard gains a single 'double 150,150'
    // for the pair.
    Press(kBanner);
    Release(kBanner);
    Idle(0.1);
    Press(kBanner);
    Release(kBanner);
    // Held for 0.5 s against a threshold of 0.3 s, the card reports a long press while still down.
    // The wanted list has no 'card click', so the release that follows must not count as a click.
    Press(kCard);
    Idle(0.5);  // past the script's 0.3 s
    Release(kCard);
    // A quick press gives 'down', then 'up', then 'click': the release is heard before the click,
    // although two different components on the object report them.
    Press(kClicker);
    Release(kClicker);
    // The length is compared first, so an extra event fails as surely as a missing one, and the
    // joined list is the failure message. Reading kept here shows that event data a script holds
    // on to stays readable after its event.
    RunLua(env, R"(
        local want = {'opened', 'closed', 'double 150,150', 'long true', 'down', 'up', 'click'}
        assert(#heard == #want, table.concat(heard, '; '))
        assert(kept.position.x == 150 and kept.pointerPress.name == 'Banner')
        for i = 1, #want do assert(heard[i] == want[i], table.concat(heard, '; ')) end
    )");
    // TOP, from the script, before the element started: up by 144 instead of down by 102.
    EXPECT_EQ(ui.world.Find("Canvas/Screen/Footer")->transform().anchoredPosition().y, -10.0f + 144.0f);
    // The gradient's new colour and angle: Color1 (green) at the top, Color2 (blue) at the bottom.
    const engine::FrameImage frame = ui.Render();
    // Image rows count downwards, so 132 is the upper sample and 168 the lower. The limits of 230
    // and 25 ask for nearly pure colours, leaving room for some blending at both points.
    EXPECT_GT(frame.PixelAt(150, 132).g, 230);
    EXPECT_LT(frame.PixelAt(150, 132).r, 25);
    EXPECT_GT(frame.PixelAt(150, 168).b, 230);
    EXPECT_LT(frame.PixelAt(150, 168).g, 25);
}

TEST_F(WidgetScripts, ScriptsAddWidgetsOpenPagesAndRenderCameras) {
    // Held by reference, so addresses opened later by the script show up here without asking
    // again.
    const std::vector<std::string>& opened = CaptureOpenedUrls();
    AndroidExt::Instance();  // the bridge the launch starts first, which hears the host's answers
    // Made before the script runs, because the script looks it up as 'Canvas/Model' to give the
    // render tool its target.
    ui.world.CreateObject("Model", &ui.canvas->sceneObject());
    // Declared before env and so destroyed after it, which keeps the log sink valid while the Lua
    // environment shuts down.
    scripting::testing::ErrorLog log;
    LuaEnv env;
    // panel and events are globals for the second script to read. In the PNG check Lua's \137 and
    // \26 are decimal escapes, the bytes 0x89 and 0x1A of the eight-byte PNG signature.
    RunLua(env, R"(
        local panelObject = GameObject('Help')
        panel = panelObject:AddComponent('WebViewPanel')
        events = {}
        panel:OnPageViewStartCallBack(function(url) events[#events + 1] = 'start ' .. url end)
        panel:OnPageViewCloseCallBack(function() events[#events + 1] = 'close' end)
        assert(panel:LoadUrl('javascript:alert(1)') == false)
        assert(panel:LoadUrl('https://example.invalid/faq'))
        assert(panel.webView ~= nil and panel.webView.activeSelf)

        local click = GameObject('Extra'):AddComponent('UIPointerClick')
        assert(click.onClick.listenerCount == 0)

        local camera = RenderCameraTool.CreateCamera(0, 0xFFFFFFFF)
        assert(camera.gameObject.name == 'ModelCamera')
        tool = RenderCameraTool.CreateRender(camera, 16, 8)
        assert(tool.hasRenderTexture and tool.renderCamera == camera)
        tool:SetTarget(GameObject.FindByPath('Canvas/Model'))
        local p = camera.transform.localPosition
        assert(p.x == RenderCameraTool.TARGET_POS.x and p.y == RenderCameraTool.TARGET_POS.y, tostring(p.y))
        local png = tool:GetBytes()
        assert(png:sub(1, 8) == '\137PNG\r\n\26\n', 'not a PNG')
        tool:SetVisible(false)
        assert(not camera.gameObject.activeSelf)
    )");
    // The page's start and close are checked only after these frames, which give the host's
    // answers time to reach the panel's callbacks.
    Idle(0.2);
    // Comparing the whole list proves two things: the refused address was logged, and nothing else
    // in the script logged an error.
    EXPECT_EQ(log.errors, std::vector<std::string>{"WebViewPanel: only http and https pages open, not javascript:alert(1)"});

    // Only the https page got as far as being opened; the javascript address was stopped before
    // that.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/faq"});
    RunLua(env, R"(
        assert(#events == 2 and events[1] == 'start https://example.invalid/faq' and events[2] == 'close',
               table.concat(events, '; '))
        assert(not panel.webView.activeSelf)
    )");
}

struct ChannelScripts : ::testing::Test {
    // The manager is a singleton shared by the whole process, so a channel left by an earlier test
    // would break the check that m.channel starts as nil.
    ChannelScripts() { ChannelManager::Release(); }
    // This body runs before env is destroyed, so the manager, which is given Lua functions as
    // callbacks, is released while their environment still exists.
    ~ChannelScripts() override {
        ChannelManager::Release();
        // The script leaves this static at "Android_Release"; it is put back so later tests do not
        // inherit it.
        Logger::platChannel = "outnet";
    }
    engine::World world;
    LuaEnv env;
};

TEST_F(ChannelScripts, ScriptsMakeTheChannelAndReportTheSdksCompletion) {
    // Parse is case-sensitive, and a failed Init leaves the channel unset. The SDK callback runs
    // once: the second completion finds nothing to call, so inits stays 1. A failed install calls
    // onActionFailed and only then clears the slots, so progress 100 sent from inside it is logged
    // while the later 50 and the finish are not.
    RunLua(env, R"(
        assert(ChannelType.DevelopTest == 0 and ChannelType.IOS_Debug == 1 and ChannelType.IOS_Release == 2
               and ChannelType.Android_Release == 3)
        assert(ChannelType.Parse('IOS_Release') == 2 and ChannelType.Parse('ios_release') == nil)
        assert(ChannelType.Name(3) == 'Android_Release')
        local m = ChannelManager.Instance
        assert(m.channel == nil and m:IsDevelop())
        assert(m:Init('Nope') == false and m.channel == nil)
        assert(m:Init('Android_Release'))
        assert(not m:IsDevelop() and not m.channel:IsDevelopVersion() and m.channel:GetServerVersion() == 1)
        assert(type(m.BundleID) == 'string' and m.BundleID == m.channel:GetBundleID() and #m.BundleID > 0)
        assert(m.channel:GetProductName() == m:GetProductName())
        for _, name in ipairs({'DevelopTest', 'IOS_Debug', 'IOS_Release'}) do
            assert(ChannelManager.CreateChannel(name):IsDevelopVersion(), name)
        end
        assert(not ChannelManager.CreateChannel('Android_Release'):IsDevelopVersion())

        inits = 0
        m:InitSDK(function() inits = inits + 1 end)
        m:OnInitSDKCompleted('ok')
        m:OnInitSDKCompleted()
        assert(inits == 1)

        log = {}
        m.onActionProgressValueChange = function(p) log[#log + 1] = 'progress ' .. p end
        m.onActionSucceed = function() log[#log + 1] = 'succeeded' end
        m.onActionFailed = function()
            log[#log + 1] = 'failed'
            m:OnActionProgressValueChange(100)  -- still heard: the slots go after the callback
        end
        m:OnActionProgressValueChange(40)
        m:OnInstallGameFinished(false)
        m:OnActionProgressValueChange(50)  -- cleared
        m:OnActionFinshed(true)            -- cleared
        assert(table.concat(log, ', ') == 'progress 40, failed, progress 100', table.concat(log, ', '))
        m:Dispose()
    )");
    EXPECT_EQ(Logger::platChannel, "Android_Release");
    // The same unknown name that makes Init return false raises an error here.
    EXPECT_NE(ErrorOf(env, "ChannelManager.CreateChannel('Nope')").find("unknown channel \"Nope\""), std::string::npos);
    // A text property now, not a method.
    EXPECT_FALSE(ErrorOf(env, "ChannelManager.Instance:BundleID()").empty());
}

// Common.Main as the game ships it: updaters that add or remove updaters (themselves among
// them) while the list runs.
TEST(CommonMain, UpdatersMayRemoveThemselvesAndOthersWhileTheyRun) {
    // Reads the shipped script from the source tree. A missing file leaves the stream empty, which
    // the assertion below catches before any Lua runs.
    std::ifstream file(std::string(ZINTRA_SOURCE_DIR) + "/content/Lua/Common/Main.lua");
    std::stringstream source;
    source << file.rdbuf();
    ASSERT_FALSE(source.str().empty());
    LuaEnv env;
    // Wrapping the file in a function that is called at once puts its return value in a global the
    // next script can reach. The line break before end keeps a closing line comment in the file
    // from swallowing it.
    RunLua(env, "CommonMain = (function()\n" + source.str() + "\nend)()");
    // In the first Update a removes itself, yet b still gets its turn; b removes c before it runs
    // and adds d, which waits for the next pass. The second runs b and d with 2, giving 'a b b
    // d2'. Removing a again then returns false, and with all lists empty the third Update leaves
    // the count at 4.
    RunLua(env, R"(
        local Main = CommonMain
        local calls = {}
        local a, b, c, d
        local added = false
        a = function() calls[#calls + 1] = 'a'; Main.RemoveUpdate(a) end
        b = function()
            calls[#calls + 1] = 'b'
            Main.RemoveUpdate(c)  -- a later one: it does not run now
            if not added then Main.AddUpdate(d); added = true end
        end
        c = function() calls[#calls + 1] = 'c' end
        d = function(dt) calls[#calls + 1] = 'd' .. dt end
        Main.AddUpdate(a); Main.AddUpdate(b); Main.AddUpdate(c)
        Update(1, 1)
        Update(2, 2)
        assert(table.concat(calls, ' ') == 'a b b d2', table.concat(calls, ' '))
        assert(Main.RemoveUpdate(b) and Main.RemoveUpdate(d) and not Main.RemoveUpdate(a))
        Update(3, 3)
        assert(#calls == 4)

        -- The other two lists the same way.
        local late = {}
        local l1; l1 = function() late[#late + 1] = 'l1'; Main.RemoveLateUpdate(l1) end
        Main.AddLateUpdate(l1); Main.AddLateUpdate(function() late[#late + 1] = 'l2' end)
        LateUpdate(); LateUpdate()
        assert(table.concat(late, ' ') == 'l1 l2 l2', table.concat(late, ' '))
        local fixed = {}
        local f1; f1 = function(dt) fixed[#fixed + 1] = dt; Main.RemoveFixedUpdate(f1) end
        Main.AddFixedUpdate(f1); Main.AddFixedUpdate(function(dt) fixed[#fixed + 1] = -dt end)
        FixedUpdate(0.5)
        assert(#fixed == 2 and fixed[1] == 0.5 and fixed[2] == -0.5)
    )");
}

}  // namespace
}  // namespace zintra
