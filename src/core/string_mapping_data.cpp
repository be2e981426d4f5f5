/*
 * Keeps one list of strings in the current engine's instances and serves them by position. Each
 * call looks the list up through Table, so no state is held here.
 */
#include "core/string_mapping_data.h"

#include <deque>
#include <utility>

#include "kiln/engine.h"

namespace vorn {
namespace {

// A deque, so that views of earlier strings survive later additions.
struct LuaCacheStrings {
  std::deque<std::string> strings;
};

LuaCacheStrings& Table() {
  return kiln::CurrentEngine().instances().GetOrCreate<LuaCacheStrings>();
}

}  // namespace

void StringMappingData::AddLuaCacheString(std::string_view str) { Table().strings.emplace_back(str); }

std::string_view StringMappingData::GetLuaCacheString(int index) {
  const auto& strings = Table().strings;
  // The sign is tested first, as a negative index would become a huge size_t.
  if (index < 0 || static_cast<size_t>(index) >= strings.size()) return {};
  return strings[static_cast<size_t>(index)];
}

void StringMappingData::ClearLuaCacheString() { Table().strings.clear(); }

void StringMappingData::Reset() { Table().strings.clear(); }

// A copy, so changing the result leaves the list as it was.
std::vector<std::string> StringMappingData::luaCacheStrings() {
  const auto& strings = Table().strings;
  return {strings.begin(), strings.end()};
}

// Replaces the whole list, so indexes handed out earlier now name the new strings.
void StringMappingData::set_luaCacheStrings(std::vector<std::string> strings) {
  auto& table = Table().strings;
  table.assign(std::make_move_iterator(strings.begin()), std::make_move_iterator(strings.end()));
}

}  // namespace vorn
