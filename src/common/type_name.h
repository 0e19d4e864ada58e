#pragma once
// Readable C++ type names for messages ("Callback<int>", "ABundleManager"), with the project's
// namespaces dropped so that texts read the same as the names the scripts know.
#include <string>
#include <typeinfo>

namespace zintra {

std::string DemangledName(const std::type_info& type);

template <class T> std::string TypeName() { return DemangledName(typeid(T)); }

}  // namespace zintra
