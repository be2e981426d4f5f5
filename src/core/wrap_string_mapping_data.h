#pragma once
// Script API of the string mapping table: the class "StringMappingData"
// with AddLuaCacheString, GetLuaCacheString, ClearLuaCacheString, Reset, the
// list itself as `luaCacheStrings` (read and write) and a constructor that
// gives an object without state. Writing the list with anything but a list
// of strings raises a Lua error and leaves the list as it was.

namespace lbind {
class State;
}

namespace vorn {

void RegisterStringMappingDataApi(lbind::State& state);

}  // namespace vorn
