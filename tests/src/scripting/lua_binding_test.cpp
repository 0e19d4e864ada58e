/*
 * Checks how C++ classes behave once they are bound to Lua, using three small fixture types and a
 * few engine types. One registration block makes the fixtures known by name, after which a test
 * creates a LuaEnv, runs chunks whose asserts check the script side, and then looks at the C++
 * objects. ErrorOf gives the message of a chunk that is meant to fail. Counter.Instance is a
 * single static object, so changes made through it outlast the test that made them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.h"
#include "script_test_support.h"
#include "src/scripting/lua/lua_binding.h"
#include "src/scripting/lua/lua_env.h"

namespace zintra::scripting {
namespace {

using testing::ErrorLog;
using testing::ErrorOf;
using testing::RunLua;

// A small class with one of every kind of member.
struct Counter {
    int count = 0;
    const int limit = 10;
    std::string label = "c";
    std::function<void(int)> onChange;
    std::vector<int> history;

    int Add(int n) {
        count += n;
        history.push_back(n);
        // Calling an empty std::function throws, so the handler is optional. It gets the new total
        // and not the amount added.
        if (onChange) onChange(count);
        return count;
    }
    // Adds the length of the text, so 'abc' counts as 3. This makes it visible in the total which
    // overload a script call has picked.
    int Add(const std::string& s) { return Add(static_cast<int>(s.size())); }
    // Returns the object itself, so that a script can go on calling methods or reading fields on
    // the result.
    Counter& Chain(int n) { Add(n); return *this; }
    int Doubled() const { return count * 2; }
    void Throws() { throw std::runtime_error("native failure"); }

    // Raised by the constructor bound for Lua and not by Counter itself, so the static instance
    // and counters made in C++ do not count.
    static inline int created = 0;
    static inline int version = 3;
    static Counter* Instance() {
        static Counter one;
        return &one;
    }
};

struct Shared : std::enable_shared_from_this<Shared> {
    int value = 0;
    // Goes up in the constructor and down in the destructor, so a test can tell when the last
    // owner has let go.
    static inline int alive = 0;
    Shared() { ++alive; }
    ~Shared() { --alive; }
};

class Probe : public engine::Component {
public:
    int hits = 0;
};

// Add is overloaded, so each version needs a cast to name it, and the binding then chooses between
// them by the script's arguments. The optional last parameter of Sum may be left out by the
// caller, as in Sum(1, 2), which gives 3.
ZINTRA_LUA_BINDING(TestFixtures) {
    b.Class<Counter>("Counter")
        .Constructor([] { ++Counter::created; return std::make_shared<Counter>(); })
        .Singleton(&Counter::Instance)
        .StaticField("version", &Counter::version)
        .Constant("MAX", 99)
        .Field("count", &Counter::count)
        .Field("limit", &Counter::limit)
        .Field("label", &Counter::label)
        .Field("onChange", &Counter::onChange)
        .Field("history", &Counter::history)
        .Property("doubled", &Counter::Doubled)
        .Method("Add", static_cast<int (Counter::*)(int)>(&Counter::Add),
                static_cast<int (Counter::*)(const std::string&)>(&Counter::Add))
        .Method("Chain", &Counter::Chain)
        .Method("Throws", &Counter::Throws)
        .Function("Sum", [](int a, int b, std::optional<int> c) { return a + b + c.value_or(0); });
    b.Class<Shared>("Shared").Constructor([] { return std::make_shared<Shared>(); }).Field("value", &Shared::value);
    b.Class<Probe>("Probe").Base<engine::Component>().Field("hits", &Probe::hits);
    b.Global("AddProbe", [](engine::SceneObject* o) { return o->AddComponent<Probe>(); });
}

TEST(LuaBinding, ScriptsSeeClassesByNameWithFieldsPropertiesAndMethods) {
    LuaEnv env;
    Counter& one = *Counter::Instance();
    // The instance is static and may carry values from another test, so the count and the history
    // are cleared before use.
    one.count = 0;
    one.history.clear();
    // The count goes from 5 to 7 with Add(2), to 10 with the three letters of 'abc', and to 12
    // with the two Chain calls. Setting count directly leaves no trace in the history, which
    // therefore holds 2, 3, 1, 1, and index 2 gives 3 because Lua counts from 1.
    RunLua(env, R"(
        local c = Counter.Instance
        assert(c == Counter.Instance)
        c.count = 5
        assert(c:Add(2) == 7 and c:Add('abc') == 10)
        assert(c.doubled == 20 and c.limit == 10 and c.label == 'c')
        c.label = 'renamed'
        assert(c:Chain(1):Chain(1).count == 12)
        assert(Counter.MAX == 99 and Counter.version == 3)
        Counter.version = 4
        assert(Counter.Sum(1, 2) == 3 and Counter.Sum(1, 2, 3) == 6)
        assert(#c.history == 4 and c.history[2] == 3)
    )");
    EXPECT_EQ(one.count, 12);
    EXPECT_EQ(one.label, "renamed");
    EXPECT_EQ(Counter::version, 4);
}

TEST(LuaBinding, WrongUseRaisesScriptErrorsNotCrashes) {
    LuaEnv env;
    struct Case { const char* code; const char* error; };
    // Add(true) is reported with 2 arguments because the object before the colon counts as the
    // first. The call with a dot passes a Shared where the Counter should be, and the type of that
    // first argument is checked too. A C++ exception from Throws arrives as an ordinary script
    // error.
    const Case cases[] = {
        {"Counter.Instance.limit = 1", "Counter.limit is read-only"},
        {"Counter.Instance.nope = 1", "Counter has no field 'nope'"},
        {"local x = Counter.Instance.nope", "Counter has no member 'nope'"},
        {"Counter.Instance:Add(true)", "no overload of 'Add' takes these 2 arguments"},
        {"Counter.Instance.count = 'x'", "number expected, got string"},
        {"Counter.Instance:Throws()", "native failure"},
        {"Counter.Instance.Chain(Shared(), 1)", "Counter expected, got Shared"},
        {"Counter.Sum(1)", "number expected, got no value"},
    };
    for (const Case& c : cases) {
        const std::string err = ErrorOf(env, c.code);
        EXPECT_NE(err.find(c.error), std::string::npos) << c.code << " -> " << err;
    }
}

TEST(LuaBinding, CallbacksFromScriptsAreReportedAndInertAfterDispose) {
    ErrorLog log;
    // Pushed to Lua as a plain pointer, so the script does not own it, and it outlives the
    // environment, which the end of the test depends on.
    Counter counter;
    auto env = std::make_unique<LuaEnv>();
    {
        lua_State* L = env->L();
        Stack<Counter*>::Push(L, &counter);
        lua_setglobal(L, "counter");
    }
    // The handler stores the total before it raises. Add(2) gives 2, Add(4) gives 6 and raises,
    // and so seen still has both entries.
    RunLua(*env, "seen = {} counter.onChange = function(n) seen[#seen + 1] = n if n > 5 then error('too big') end end");
    ASSERT_TRUE(counter.onChange);
    counter.Add(2);
    counter.Add(4);  // the script raises: reported, swallowed
    RunLua(*env, "assert(#seen == 2 and seen[2] == 6)");
    ASSERT_EQ(log.errors.size(), 1u);
    // rfind with position 0 tests for a prefix, as the traceback after it may vary.
    EXPECT_EQ(log.errors[0].rfind("lua callback err : [string \"chunk\"]:1: too big\nstack traceback:", 0), 0u) << log.errors[0];
    RunLua(*env, "assert(type(counter.onChange) == 'function')");

    env->Dispose();
    counter.Add(1);  // the handler outlived its environment: nothing happens
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(LuaBinding, SharedObjectsLiveWhileEitherSideHoldsThem) {
    LuaEnv env;
    RunLua(env, "s = Shared() s.value = 7 c = Counter()");
    EXPECT_EQ(Shared::alive, 1);
    // Setting s to nil only drops the script's reference. The object goes when the collector
    // finalises its userdata, hence the explicit collections.
    RunLua(env, "s = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(Shared::alive, 0);
    // The script above called the Counter constructor once. The other tests here use the static
    // instance or a counter made in C++.
    EXPECT_EQ(Counter::created, 1);
}

TEST(LuaBinding, DestroyedEngineObjectsAreNullAndRaiseOnUse) {
    engine::World world;
    LuaEnv env;
    // GetComponent also finds a component by the name of its base class, so 'Component' gives the
    // probe, while an unknown name gives nil and no error.
    RunLua(env, R"(
        go = GameObject('Holder')
        probe = AddProbe(go)
        probe.hits = 3
        t = go.transform
        assert(not go:IsNull() and not probe:IsNull() and not t:IsNull())
        assert(go:GetComponent('Probe') == probe and probe.gameObject == go)
        assert(go:GetComponent('Component') == probe and go:GetComponent('Nope') == nil)
        GameObject.Destroy(go)
        assert(not go:IsNull() and go.name == 'Holder')  -- deferred to the end of the frame
    )");
    world.FlushDestroys();
    // The component and the transform go with their object. IsNull and tostring still work on dead
    // handles, so a script can test one before using it.
    RunLua(env, "assert(go:IsNull() and probe:IsNull() and t:IsNull() and tostring(go) == 'GameObject (null)')");
    struct Case { const char* code; };
    // These cover reading and writing a field, calling a method, and a property that the probe
    // inherits from its base class.
    const Case uses[] = {{"return go.name"}, {"probe.hits = 1"}, {"return t.position"}, {"go:SetActive(false)"},
                         {"return probe.enabled"}};
    for (const Case& c : uses) {
        const std::string err = ErrorOf(env, c.code);
        EXPECT_NE(err.find("attempt to use a destroyed"), std::string::npos) << c.code << " -> " << err;
    }
}

TEST(LuaBinding, ValuesAreCopiesWithTheirOwnMethods) {
    engine::World world;
    LuaEnv env;
    // Changing p.x alters just the copy that was read, so a script has to assign a whole Vector3
    // to move the object. The object has no parent, so its world position equals the local one.
    // The last line reads as (a == b) == false, which holds because two separate userdata are not
    // equal even with the same numbers.
    RunLua(env, R"(
        local a = Vector3(1, 2, 3)
        local b = a
        b.x = 10
        assert(a.x == 10)  -- same userdata: a Lua reference, like a table
        local go = GameObject('P')
        local p = go.transform.localPosition
        p.x = 5
        assert(go.transform.localPosition.x == 0)  -- fields of class type read as copies
        go.transform.localPosition = Vector3(4, 5, 6)
        assert(go.transform.localPosition.y == 5 and go.transform.position.z == 6)
        assert(Vector2(3, 4).magnitude == 5 and Vector2.Dot(Vector2(1, 0), Vector2(0, 1)) == 0)
        assert(Color.FromRGBA8(255, 0, 0).r == 1 and Color.white.a == 1)
        assert(Vector2(1, 2) == Vector2(1, 2) == false)  -- identity, not value equality
    )");
}

}  // namespace
}  // namespace zintra::scripting
