#pragma once
// Type names inside MS-NRBF streams carry assembly qualifications
// ("System.String, mscorlib, Version=4.0.0.0, Culture=neutral, ...") whose
// version and culture differ between runtimes. Comparing names without
// them lets one reader accept every runtime's streams.

#include <string>
#include <string_view>

namespace vorn::nrbf {

// "Dictionary`2[[System.String, mscorlib, ...],[System.Object, ...]]"
// becomes "Dictionary`2[[System.String],[System.Object]]"; the unqualified
// form "Dictionary`2[System.String,System.Object]" gives the same. Array
// suffixes stay. A name that does not parse, or is longer or nests deeper
// than real type names do, comes back unchanged.
std::string StripAssemblyNames(std::string_view type_name);

}  // namespace vorn::nrbf
