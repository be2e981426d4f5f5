#include "core/stream_prefs_shared_texts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Sharing rests on comparing texts, never on the hash alone: texts whose
// hashes collide whole, or only in their slot, stay apart, and equal texts
// are found past a full run of others.
TEST(StreamPrefsSharedTexts, EqualTextsShareAndCollidingOnesStayApart) {
  struct Case {
    const char* name;
    uint64_t (*hash)(size_t text);
  };
  const Case cases[] = {
      {"distinct hashes", [](size_t text) { return uint64_t{text} * uint64_t{0x9e3779b97f4a7c15}; }},
      {"one slot, distinct tags", [](size_t text) { return uint64_t{text} << 32; }},
      {"one hash for all", [](size_t) { return uint64_t{42}; }},
  };
  constexpr size_t kTexts = 300;
  std::vector<std::string> texts;
  for (size_t i = 0; i < kTexts; ++i) texts.push_back("text " + std::to_string(i));
  texts.emplace_back();  // the empty text is shared like any other
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StreamPrefsSharedTexts shared(2 * texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      const auto found = shared.FindOrAdd(texts[i], c.hash(i), static_cast<int32_t>(100 + i));
      EXPECT_TRUE(found.added) << i;
      EXPECT_EQ(found.id, static_cast<int32_t>(100 + i));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string copy = texts[i];  // equal bytes elsewhere
      const auto found = shared.FindOrAdd(copy, c.hash(i), 9999);
      EXPECT_FALSE(found.added) << i;
      EXPECT_EQ(found.id, static_cast<int32_t>(100 + i)) << i;
    }
  }
}

TEST(StreamPrefsSharedTexts, RefusesMoreTextsThanDeclared) {
  StreamPrefsSharedTexts shared(1);
  EXPECT_TRUE(shared.FindOrAdd("a", 1, 4).added);
  EXPECT_FALSE(shared.FindOrAdd("a", 1, 5).added);  // found, not added
  EXPECT_THROW(shared.FindOrAdd("b", 2, 6), std::logic_error);
}

}  // namespace
}  // namespace vorn
