#pragma once
// Libraries opened at their first use. The mixer and the HTTP stack each link dozens of libraries
// of their own (codecs, synthesisers, TLS, Kerberos, LDAP), whose loading and relocation were a
// third of a headless start that needs neither. A build switch (ZINTRA_LOAD_ON_USE) links them
// the usual way instead, for platforms that link statically; the code that calls them is the same
// either way, through a table of function pointers.
#include <string>
#include <type_traits>

namespace engine {

// A library opened by the system's loader and kept open for the rest of the process: the
// libraries opened this way start threads and register exit handlers, so closing one early is
// never safe.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* file);
    // The program's own linked functions: nothing to open, and nothing to bind by name.
    SharedLibrary() = default;

    bool ok() const { return error_.empty(); }
    // The first failure: the library not found, or a function it lacks.
    const std::string& error() const { return error_; }

    // Points `slot` at the function `name`, or leaves it null and records why.
    template <class Pointer>
    void Bind(Pointer& slot, const char* name) {
        static_assert(std::is_function_v<std::remove_pointer_t<Pointer>>);
        slot = reinterpret_cast<Pointer>(Find(name));
    }

private:
    void* Find(const char* name);

    void* handle_ = nullptr;
    std::string error_;
};

// The table of one library's functions, filled at the first call and kept for the process (the
// libraries' own exit handlers may still call through it): from `file` when it is named, else from
// the functions linked in. `bind(library, api)` fills every slot, each with ZINTRA_BIND_FUNCTION,
// so that one list of names serves both builds. Null, with the reason in `error`, when the library
// or one of its functions cannot be had.
template <class Api, class BindAll>
const Api* LoadedFunctions(const char* file, BindAll bind, std::string& error) {
    struct Loaded {
        Api api{};
        std::string error;
    };
    static const Loaded* loaded = [&] {
        auto* out = new Loaded;
        SharedLibrary library = file ? SharedLibrary(file) : SharedLibrary();
        if (library.ok()) bind(library, out->api);
        out->error = library.error();
        return out;
    }();
    if (!loaded->error.empty()) error = loaded->error;
    return loaded->error.empty() ? &loaded->api : nullptr;
}

}  // namespace engine

// In a file built with ZINTRA_ON_USE_FILE (the library's file name), slots are found in the opened
// library by name; otherwise they take the linked functions' addresses.
#ifdef ZINTRA_ON_USE_FILE
#define ZINTRA_ON_USE_FILE_OR_NULL ZINTRA_ON_USE_FILE
#define ZINTRA_BIND_FUNCTION(library, api, prefix, name) (library).Bind((api).name, #prefix #name)
#else
#define ZINTRA_ON_USE_FILE_OR_NULL nullptr
#define ZINTRA_BIND_FUNCTION(library, api, prefix, name) ((void)(library), (api).name = &::prefix##name)
#endif

// A library's table from one list, `LIST(X, prefix)` calling X(prefix, name) for each function
// prefix##name: ZINTRA_FUNCTION_SLOT declares its slots, and ZINTRA_LOAD_FUNCTIONS(Api, LIST,
// prefix, error) is LoadedFunctions<Api> binding every one of them.
#define ZINTRA_FUNCTION_SLOT(prefix, name) decltype(&::prefix##name) name;
#define ZINTRA_FUNCTION_BIND(prefix, name) ZINTRA_BIND_FUNCTION(library, api, prefix, name);
#define ZINTRA_LOAD_FUNCTIONS(Api, LIST, prefix, error)                                  \
    ::engine::LoadedFunctions<Api>(                                                      \
        ZINTRA_ON_USE_FILE_OR_NULL,                                                      \
        [](::engine::SharedLibrary& library, Api& api) { LIST(ZINTRA_FUNCTION_BIND, prefix) }, \
        error)
