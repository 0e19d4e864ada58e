/*
 * Demangles a type's name through the C++ ABI and cuts out namespace prefixes wherever they occur,
 * template arguments included.
 */
#include "src/common/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace zintra {

namespace {

void EraseAll(std::string& text, const std::string& part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

}  // namespace

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    // The ABI call returns malloc'ed memory, hence std::free; if it fails, the mangled name is
    // used instead.
    std::unique_ptr<char, void (*)(void*)> raw(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && raw ? raw.get() : type.name();
    EraseAll(name, "zintra::");
    EraseAll(name, "engine::");
    EraseAll(name, "std::__cxx11::");
    return name;
}

}  // namespace zintra
