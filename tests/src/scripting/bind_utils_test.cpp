/*
 * Checks the utility functions that scripts call, from the script side. Each test runs Lua chunks
 * in a fresh environment, where a failed assert inside the chunk reports the fault, and uses C++
 * for what a script cannot do: stepping frames, flushing destroyed objects, or standing in for the
 * platform. Chunks share state through Lua globals, so a later chunk can examine what an earlier
 * one started. Handlers and instances held in statics are put back by hand, because they outlive a
 * test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "script_test_support.h"
#include "src/common/tween_runner.h"
#include "src/utils/url_opener.h"
#include "src/net/base64_helper.h"
#include "src/platform/android_ext.h"
#include "tests/support/test_png.h"
#include "src/scripting/lua/lua_binding.h"
#include "src/scripting/lua/lua_env.h"

namespace zintra::scripting {
namespace {

using testing::ErrorLog;
using testing::ErrorOf;
using testing::RunLua;

// An empty component, so that lookups by type name have something to find that no other object
// carries.
class Marker : public engine::Component {};

// Declaring the base class matters: the lookup test also finds a Marker by asking for "Component".
// AddMarker gives scripts a way to attach one.
ZINTRA_LUA_BINDING(UtilsTestFixtures) {
    b.Class<Marker>("Marker").Base<engine::Component>();
    b.Global("AddMarker", [](engine::SceneObject* o) { return o->AddComponent<Marker>(); });
}

// A world at a fixed 1/60 s step and an environment with every binding.
struct BindUtilsTest : ::testing::Test {
    BindUtilsTest() { world.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0)); }
    // The environment goes first, while the world its objects refer to still exists. The runner's
    // static pointer is then cleared so that the next test does not pick up this world's runner.
    ~BindUtilsTest() override {
        env.reset();
        TweenRunner::mInstance = nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame();
    }
    engine::World world;
    // Declared after the world, so it is built after it and would also be destroyed before it.
    std::unique_ptr<LuaEnv> env = std::make_unique<LuaEnv>();
};

// Several pairs look alike but differ. 3725 s is 1:02:05, yet FormatTimeDt drops the hour and
// gives "02:05". 90061 s is "25:01:01" with the days folded into hours, and "01:01:01:01" when the
// flag is false. GetStringFromColor returns one string for a colour alone, but four separate parts
// when the extra arguments are passed, even as nil.
TEST_F(BindUtilsTest, StaticUtilitiesAnswerByTheirNames) {
    // Some values pin the rounding. The double nearest 2.675 lies just below it, so plain
    // two-digit formatting would give 2.67, not 2.68. 1.25 must become 1.3, where rounding halves
    // to even gives 1.2. 0.5 of 255 is 127.5, which goes up to 128, or 80 in hexadecimal.
    // GetMilliDots cuts 1234.9 down to 1234 instead of rounding it.
    RunLua(*env, R"(
        assert(CForLuaUtils.SHA1("abc") == "a9993e364706816aba3e25717850c26c9cd0d89d")
        assert(Utils.GetMilliDots(1000) == "1.000" and Utils.GetMilliDots(1234.9) == "1.234")
        assert(Utils.GetTimesDtDays(1700000000, 1700086400) == 1)
        assert(Utils.GetTimesDtDays(1700086400, 1700000000) == -1)
        assert(Utils.Dec01_to_Hex(0.5) == "80" and Utils.Hex_to_Dec("0x1A") == 26)
        assert(CForLuaUtils.FormatTimeDt(3725) == "02:05" and CForLuaUtils.GetDateStrByTimeDt(90061) == "25:01:01")
        assert(Utils.GetDateStrByTimeDt(59) == "00:59" and Utils.GetDateStrByTimeDt(90061, false) == "01:01:01:01")
        local h, m, s, ms = Utils.GetTimeHMS(3725.25)
        assert(h == 1 and m == 2 and s == 5 and ms == 250)
        assert(Utils.FormatFloat(2.675) == "2.68" and Utils.FormatFloat(0.5, "0%") == "50%")
        assert(Utils.CutString("abcdef", 3) == "abc...")
        local c = Utils.GetColorFromString("FF000080")
        assert(c.r == 1 and math.abs(c.a - 0.502) < 0.001)
        assert(Utils.GetStringFromColor(Color(1, 0, 0.5)) == "FF0080")
        local r, g, b, a = Utils.GetStringFromColor(Color(1, 0, 0.5, 0), nil, nil, nil, nil)
        assert(r .. g .. b .. a == "FF008000")
        assert(Utils.GetAngleFromVector180(Vector3(0, -1, 0)) == -90)
        assert(#Utils.GetPositionListAround(Vector3(0, 0, 0), 1, 4) == 4)
        assert(Utils.GetTimestampByTimeStr("2023-11-14 22:13:20") == 1700000000)
        assert(Utils.GetUnixDateTime(1700000000).Year == 2023)
        assert(Utils.GetUnixDateTime(1700000000):ToString("yyyy-MM") == "2023-11")
        assert(#Utils.GetMD5Hash("x") == 32 and #Utils.GetRandomString() == 6)
        assert(CForLuaUtils.IsOrganic() and not CForLuaUtils.IsEditor())
        assert(TransformExt.RoundChinese(1.25, 1) == 1.3)
    )");
}

// Bad arguments must surface as Lua errors that name the function or quote the text, not end the
// program. The key 'short' has 5 bytes, which is no AES key length, while the next case has a
// proper 16-byte key and so fails on its Base64. In Lua 0/0 is NaN.
TEST_F(BindUtilsTest, BadInputRaisesScriptErrorsWithTheReason) {
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"CForLuaUtils.AESDecryptBytes('aGVsbG8=', 'short')", "AESDecryptBytes: "},
        {"CForLuaUtils.AESDecryptBytes('not base64', '0123456789abcdef')", "AESDecryptBytes: invalid Base64"},
        {"CForLuaUtils.DecodeBase64('abc')", "DecodeBase64: invalid Base64"},
        {"CForLuaUtils.ReportPurchase('[1]')", "ReportPurchase: the text is not a JSON object"},
        {"CForLuaUtils.SetPushTag('x')", "SetPushTag: the text is not a JSON object"},
        {"Utils.GetColorFromString('zz0000')", "GetColorFromString: not a colour: 'zz0000'"},
        {"Utils.Hex_to_Dec('xyz')", "Hex_to_Dec: not hexadecimal: 'xyz'"},
        {"Utils.FormatReven('ten')", "FormatReven: not a number: 'ten'"},
        {"Utils.GetTimestampByTimeStr('soon')", "not a date and time: 'soon'"},
        {"Utils.GetMilliDots(0/0)", "GetMilliDots: not a finite number"},
        {"Utils.GetRandom({})", "GetRandom: the array is empty"},
        {"TweenExt.To(0, 1, 1, function() end):SetEase('Wobbly')", "SetEase: unknown ease 'Wobbly'"},
    };
    for (const auto& c : cases) {
        // The expected text is searched for anywhere in the message, so whatever surrounds it does
        // not matter.
        const std::string err = ErrorOf(*env, c.code);
        EXPECT_NE(err.find(c.error), std::string::npos) << c.code << " -> " << err;
    }
    RunLua(*env, "assert(Utils.GetMilliDots(5) == '5')");  // the environment goes on
}

// A shuffle count of 0 must leave the order alone, and one seed must give arrays and lists the
// same order. Sorting afterwards proves that no element was lost or doubled. RemoveDuplicates
// keeps the first of each value in its original place, for numbers as well as strings.
TEST_F(BindUtilsTest, CollectionHelpersWorkOnLuaTables) {
    RunLua(*env, R"(
        local t = {1, 2, 3, 4, 5, 6}
        Utils.ShuffleArray(t, 0)
        assert(table.concat(t, ",") == "1,2,3,4,5,6")
        local a, b = {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}
        Utils.ShuffleArray(a, 20, 7)
        Utils.ShuffleList(b, 20, 7)
        assert(table.concat(a, ",") == table.concat(b, ","), "one seed, one order")
        table.sort(a)
        assert(table.concat(a, ",") == "1,2,3,4,5,6")
        local u = Utils.RemoveDuplicates({"x", "y", "x", 3, 3, "y"})
        assert(#u == 3 and u[1] == "x" and u[2] == "y" and u[3] == 3)
        local more = Utils.ArrayAdd({1, 2}, 3)
        assert(#more == 3 and more[3] == 3)
        assert(Utils.GetRandom({"only"}) == "only")
        local saved = Utils.SaveDictionaryJson({ann = 3, bob = "x"})
        local back = Utils.LoadDictionaryJson(saved)
        assert(back.ann == 3 and back.bob == "x")
    )");
}

// The tween lasts 0.1 s, six frames, and the delays 0.05 s, three frames. The cancelled delay
// would raise an error if it ever ran. The variables are globals because the later chunks read
// them.
TEST_F(BindUtilsTest, TweensAndDelaysCallScriptFunctions) {
    RunLua(*env, R"(
        values, done, later = {}, 0, false
        tw = TweenExt.To(0, 10, 0.1, function(v) values[#values + 1] = v end)
            :SetEase("OutQuad"):OnComplete(function() done = done + 1 end)
        DelayUtils.DelayCall(function() later = true end, 0.05)
        cancelled = DelayUtils.DelayCallPro(function() error("never") end, 0.05)
        cancelled:Kill()
    )");
    Frames(3);
    // Halfway through, OutQuad gives 1 - 0.5² = 0.75, so the value is near 7.5; without the ease
    // it would be about 5. Three values after three frames also show that the setter runs once a
    // frame and not at creation.
    RunLua(*env, "assert(later and #values == 3 and values[3] > 5, tostring(values[3]))");
    Frames(3);
    RunLua(*env, "assert(done == 1 and values[#values] == 10 and tw:IsComplete() and tw.value == 10)");
}

TEST_F(BindUtilsTest, CallbacksHeldByTheRunnerAreInertOnceTheEnvironmentIsGone) {
    ErrorLog log;
    RunLua(*env, "DelayUtils.DelayCall(function() error('late') end, 0.05)");
    // Disposed while the delay is still pending. The ten frames that follow run well past its 0.05
    // s, so its end falls when there is no script left to call.
    env->Dispose();
    Frames(10);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(TweenRunner::Instance()->activeCount(), 0u) << "the delay ended without calling anything";
}

// The shortcuts accept different handles to one object: Hide is given a component and Show a
// transform, and both act on the object's active state. IsNull is false for a plain value such as
// 42, which is neither nil nor a destroyed object.
TEST_F(BindUtilsTest, TransformShortcutsAndTheNullTest) {
    RunLua(*env, R"(
        root = GameObject("Root")
        child = GameObject("Child")
        child.transform:SetParent(root.transform)
        marker = AddMarker(child)
        assert(TransformExt.FindT(root.transform, "Child", "Marker") == marker)
        assert(TransformExt.FindT(root.transform, "Child", "Component") == marker)
        assert(TransformExt.FindComponentInParent(child.transform, "Marker") == marker)
        assert(TransformExt.FindButton(root.transform, "Child") == nil)
        TransformExt.Hide(marker)
        assert(not child.activeSelf)
        TransformExt.Show(child.transform)
        assert(child.activeSelf)
        TransformExt.SetLocalPositionX(child.transform, 4)
        assert(child.transform.localPosition.x == 4)
        assert(EngineObjectExtension.IsNull(nil) and not EngineObjectExtension.IsNull(child))
        assert(not EngineObjectExtension.IsNull(42))
        TransformExt.ClearChild(root.transform)
        assert(root.childCount == 0)
    )");
    // ClearChild empties the child list at once, but the null test waits for the pending destroys
    // to be carried out. Lua still holds both handles, and they must then read as null.
    world.FlushDestroys();
    RunLua(*env, "assert(EngineObjectExtension.IsNull(child) and EngineObjectExtension.IsNull(marker))");
}

TEST_F(BindUtilsTest, OpenUrlAndSendEmailReachTheOpener) {
    std::vector<std::string> opened;
    UrlOpener::SetHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    RunLua(*env, R"(
        CForLuaUtils.OpenUrl("https://example.com")
        CForLuaUtils.SendEmail("help@example.com", "Ann", "7")
    )");
    // Removed before the checks, since a failed ASSERT returns early and would leave a handler
    // pointing at a dead local vector.
    UrlOpener::SetHandler({});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://example.com");
    // Searching backwards from position 0 makes this a test of how the address begins. It shows
    // the space escaped as %20 and leaves the rest of the subject unchecked.
    EXPECT_EQ(opened[1].rfind("mailto:help@example.com?subject=Hello%20Ann(", 0), 0u) << opened[1];
}

TEST_F(BindUtilsTest, APickedImageReachesTheScriptAsSpriteAndText) {
    // The callback only stores its arguments; it runs when the platform's answer is delivered
    // below.
    RunLua(*env, "CForLuaUtils.PickImage(function(sprite, b64) picked = {sprite = sprite, b64 = b64} end)");
    const std::vector<std::uint8_t> png = test::MakePng(4, 2);
    const std::string b64 = Base64Helper::EncodeBase64(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    AndroidExt::Instance()->OnPickImageFinsh(b64);
    // Base64 has no quotes or backslashes, so the text can be placed in a Lua string as it is.
    RunLua(*env, "assert(picked and picked.sprite ~= nil and picked.b64 == '" + b64 + "')");
    AndroidExt::mInstance = nullptr;
}

}  // namespace
}  // namespace zintra::scripting
