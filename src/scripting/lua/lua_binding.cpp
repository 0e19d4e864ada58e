/*
 * Collects binding functions while static objects are constructed, then runs them in id order on
 * each new Lua state.
 */
#include "src/scripting/lua/lua_binding.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zintra::scripting {
namespace {

struct Entry {
    std::string id;
    BindingFn fn;
};

std::vector<Entry>& Entries() {
    // Built on first use, so registrars in other source files can run in any order during static
    // initialisation.
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

BindingRegistrar::BindingRegistrar(const char* id, BindingFn fn) { Entries().push_back({id, fn}); }

void InstallBindings(lua_State* L) {
    std::vector<Entry> sorted = Entries();
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    Binder binder(L);
    for (const Entry& e : sorted) {
        const int top = lua_gettop(L);
        e.fn(binder);
        // Drops whatever a binding left on the stack, so leftovers cannot pile up.
        lua_settop(L, top);
    }
}

}  // namespace zintra::scripting
