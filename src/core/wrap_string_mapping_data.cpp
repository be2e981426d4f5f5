#include "core/wrap_string_mapping_data.h"

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/string_mapping_data.h"
#include "lbind/lbind.h"

namespace vorn {
namespace {

// What scripts may assign to the list: a table whose keys are exactly 1..n
// and whose values are all strings.
struct ScriptStringList {
  std::vector<std::string> strings;
};

void SetLuaCacheStrings(ScriptStringList list) { StringMappingData::set_luaCacheStrings(std::move(list.strings)); }

}  // namespace
}  // namespace vorn

template <>
struct lbind::Convert<vorn::ScriptStringList> {
  static vorn::ScriptStringList get(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE) detail::ThrowTypeError(L, index, expected(L));
    const int table = index < 0 ? lua_gettop(L) + index + 1 : index;
    std::vector<std::string> strings(lua_objlen(L, table));
    size_t entries = 0;
    lua_pushnil(L);
    while (lua_next(L, table)) {
      const lua_Number key = lua_type(L, -2) == LUA_TNUMBER ? lua_tonumber(L, -2) : 0;
      const auto position = static_cast<size_t>(key);
      if (key < 1 || static_cast<lua_Number>(position) != key || position > strings.size()) {
        lua_pop(L, 2);
        throw ArgError(index, "a list of strings has only the keys 1 to n");
      }
      if (lua_type(L, -1) != LUA_TSTRING) {
        const std::string type = lua_typename(L, lua_type(L, -1));
        lua_pop(L, 2);
        throw ArgError(index, fmt::format("element {} is a {}, not a string", position, type));
      }
      size_t size = 0;
      const char* text = lua_tolstring(L, -1, &size);
      strings[position - 1].assign(text, size);
      ++entries;
      lua_pop(L, 1);
    }
    // Keys within 1..#t, one per entry: together they are exactly 1..#t.
    if (entries != strings.size()) throw ArgError(index, "a list of strings has no holes");
    return {std::move(strings)};
  }
  static bool match(lua_State* L, int index) { return lua_type(L, index) == LUA_TTABLE; }
  static std::string expected(lua_State*) { return "list of strings"; }
};

namespace vorn {

void RegisterStringMappingDataApi(lbind::State& state) {
  state.Global()
      .Class<StringMappingData>("StringMappingData")
      .Constructor<>()
      .Static<&StringMappingData::AddLuaCacheString>("AddLuaCacheString")
      .Static<&StringMappingData::GetLuaCacheString>("GetLuaCacheString")
      .Static<&StringMappingData::ClearLuaCacheString>("ClearLuaCacheString")
      .Static<&StringMappingData::Reset>("Reset")
      .StaticProperty<&StringMappingData::luaCacheStrings, &SetLuaCacheStrings>("luaCacheStrings");
}

}  // namespace vorn
