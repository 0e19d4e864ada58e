#include "engine/core/shared_library.h"

#include <dlfcn.h>

namespace engine {

SharedLibrary::SharedLibrary(const char* file) {
    // Local: the library's names stay out of the lookups of everything opened after it.
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        // The loader's reason names the file already.
        const char* why = dlerror();
        error_ = why ? std::string(why) : std::string("cannot open ") + file;
    }
}

void* SharedLibrary::Find(const char* name) {
    if (!handle_) return nullptr;
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (!symbol && error_.empty()) {
        const char* why = dlerror();
        error_ = std::string("no function ") + name + (why ? std::string(" (") + why + ")" : std::string());
    }
    return symbol;
}

}  // namespace engine
