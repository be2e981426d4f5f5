#include "script/name_key.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "script/declared_names.h"
#include "script/vorn_lua_table.h"

namespace vorn_test {
namespace {

// The keyed lookup must agree with a plain comparison for every length
// around the word sizes, for names that differ in one byte anywhere, and
// for bytes a C string would cut short.
TEST(NameKey, FindsExactlyWhatAPlainComparisonFinds) {
  std::vector<std::string> list;
  for (size_t n = 0; n <= 40; ++n) {
    std::string name;
    for (size_t i = 0; i < n; ++i) name.push_back(static_cast<char>('a' + i % 26));
    list.push_back(name);
  }
  list.push_back(std::string("upd\0te", 6));
  list.push_back("onCollisionEnter2D");
  list.push_back("\xff\xfe\x80");

  vorn::NameSlots slots;
  slots.names = &list;
  for (const std::string& name : list) slots.keys.emplace_back(name);
  const vorn::DeclaredNames declared(list);

  std::vector<std::string> probes = list;
  for (const std::string& name : list) {
    // One byte changed at every place, one byte more and one less.
    for (size_t i = 0; i < name.size(); ++i) {
      std::string changed = name;
      changed[i] = static_cast<char>(changed[i] ^ 0x20);
      probes.push_back(changed);
    }
    probes.push_back(name + "x");
    if (!name.empty()) probes.push_back(name.substr(0, name.size() - 1));
  }
  probes.push_back(std::string("upd\0tf", 6));
  probes.push_back("upd");
  probes.push_back("onCollisionEntXr2D");

  for (const std::string& probe : probes) {
    SCOPED_TRACE(testing::Message() << "probe of " << probe.size() << " bytes: " << probe);
    // A copy elsewhere in memory: equal text, not equal pointers.
    const std::string copy = probe;
    EXPECT_EQ(slots.IndexOf(copy), declared.IndexOf(copy));
  }
  EXPECT_EQ(slots.IndexOf("onCollisionEnter2D"), std::optional<uint32_t>(42));
  EXPECT_EQ(slots.IndexOf(std::string_view("upd\0te", 6)), std::optional<uint32_t>(41));
  EXPECT_EQ(slots.IndexOf(""), std::optional<uint32_t>(0));
}

}  // namespace
}  // namespace vorn_test
