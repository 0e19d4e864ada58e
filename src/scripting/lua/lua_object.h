#pragma once
// How C++ objects live inside Lua. Every object a script sees is a userdata "box" that points at
// the C++ object and says how the script holds it:
//   - borrowed: a pointer to an object that outlives the script's use of it (singletons, pooled
//     loaders, objects owned elsewhere);
//   - tracked: an engine object (scene object, component, transform); the box watches its life
//     token, so once it is destroyed (deferred destroys: at the end of the frame) the script sees IsNull() true and any use raises an error;
//   - shared: the box holds a std::shared_ptr and keeps the object alive (requests);
//   - owned: a value (vector, colour) copied into the userdata itself, destroyed by Lua's GC.
// Classes are described once per C++ type by a ClassInfo; each environment builds its metatables
// from the bindings (lua_class.h). Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

struct lua_State;

namespace zintra::scripting {

struct ClassInfo {
    std::string name;                        // the global the scripts know the class by
    const ClassInfo* base = nullptr;         // single inheritance, as bound
    void* (*toBase)(void*) = nullptr;        // pointer to this class -> pointer to `base`
    // Tracked classes whose objects outlive their destruction for a moment (a component is
    // destroyed before its memory goes): whether it was destroyed. As in the engine, a deferred
    // Destroy() counts once it has happened at the end of the frame.
    bool (*destroyRequested)(void*) = nullptr;
    bool bound = false;                      // a binding declared the class in some environment

    bool DerivesFrom(const ClassInfo* other) const {
        for (const ClassInfo* c = this; c; c = c->base)
            if (c == other) return true;
        return false;
    }
};

// The one ClassInfo of T (a process-wide static, filled by the first binding of T).
template <class T> ClassInfo& ClassOf() {
    static ClassInfo info;
    return info;
}

// Dynamic-type lookup for polymorphic classes: the ClassInfo bound for exactly this type, or null.
const ClassInfo* FindClassByType(std::type_index type);
void RegisterClassType(std::type_index type, const ClassInfo* info);
// Every class a binding has declared, in the order they were first bound: for checks that must
// cover each bound class without listing them.
const std::vector<const ClassInfo*>& BoundClasses();
void RegisterBoundClass(const ClassInfo* info);

struct Box {
    static constexpr std::uint64_t kMagic = 0x7a696e7472614c42ull;
    std::uint64_t magic = kMagic;
    const ClassInfo* cls = nullptr;
    void* ptr = nullptr;
    std::shared_ptr<void> keep;          // shared objects
    std::weak_ptr<const void> life;      // tracked objects
    void (*destroyValue)(void*) = nullptr;  // owned values stored after the box
    bool tracked = false;

    // The object is gone (or being destroyed): scripts see IsNull() true.
    bool IsNull() const {
        if (!ptr) return true;
        if (tracked && (life.expired() || (cls->destroyRequested && cls->destroyRequested(ptr)))) return true;
        return false;
    }
};

// --- used by Stack<T> (lua_stack.h); raise Lua errors on failure -------------------------------

// Pushes a new box for `ptr` of class `cls` (which must be bound in this environment); the caller
// fills the ownership fields through the returned box. `valueSize` extra bytes follow the box.
Box* NewBox(lua_State* L, const ClassInfo* cls, void* ptr, std::size_t valueSize = 0);
// The box at `idx`, or null when the value is no box.
Box* ToBox(lua_State* L, int idx);
// The object at `idx` as a pointer to class `want`: raises a Lua error when the value is not an
// object of that class (or a class derived from it), or when it is a destroyed engine object.
// nil gives null when `allowNil`.
void* CheckObject(lua_State* L, int idx, const ClassInfo* want, bool allowNil);
// Whether the value at `idx` is an object of class `want` or derived from it (nil counts).
bool IsObject(lua_State* L, int idx, const ClassInfo* want);

}  // namespace zintra::scripting
