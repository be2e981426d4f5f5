#pragma once
// StringMappingData: the list of strings that scripts register once and then
// name by index (object names, child paths, resource paths, wait names...).
// A string's index is its 0-based position; duplicates get their own index.
// The list belongs to the current engine and is emptied by Reset at every
// start of Lua. Main thread only; not guarded.

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class StringMappingData {
 public:
  // Any string, also an empty one; its index is the length before the call.
  static void AddLuaCacheString(std::string_view str);
  // The string at `index`, or "" outside 0..length-1. O(1), no copy: the
  // view stays valid until the list is cleared, reset or replaced (adding
  // strings never moves the ones already there).
  static std::string_view GetLuaCacheString(int index);
  static void ClearLuaCacheString();
  static void Reset();

  // The list as scripts read and write it (`luaCacheStrings`).
  static std::vector<std::string> luaCacheStrings();
  static void set_luaCacheStrings(std::vector<std::string> strings);
};

}  // namespace vorn
