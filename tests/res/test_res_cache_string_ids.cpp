// The resource cache's members that take string ids of the Lua string cache.
#include <gtest/gtest.h>

#include <string>

#include "core/string_mapping_data.h"
#include "kiln/game_object.h"
#include "kiln/rendering.h"
#include "lbind/lbind.h"
#include "res/res_cache.h"
#include "res/wrap_res_cache.h"
#include "res_cache_fixture.h"

namespace vorn_test {
namespace {

using vorn::ResCache;
using vorn::StringMappingData;

class ResCacheStringIds : public ResCacheFixture {
 protected:
  // The table is reached through static calls, so Reset first drops whatever was added before. Ids
  // then count up from 0 in order of adding, and the rows below rely on that order.
  ResCacheStringIds() {
    BuildWorldAtlas();
    StringMappingData::Reset();
    StringMappingData::AddLuaCacheString("ui/world/trees.prefab");  // 0
    StringMappingData::AddLuaCacheString("oak");                    // 1
  }
};

TEST_F(ResCacheStringIds, SetSpriteReadsPathAndNameFromTheStringCache) {
  struct Row {
    const char* what;
    int path, name;
    bool found;
  };
  // With two strings in the table, 7 and 42 lie past its end and -1 before its start. One unknown
  // id is enough to fail, even when the other is known.
  const Row rows[] = {
      {"both known", 0, 1, true},
      {"unknown name id", 0, 7, false},
      {"unknown path id", 42, 1, false},
      {"negative ids", -1, -1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto& renderer = engine.CreateGameObject("tree").AddComponent<kiln::SpriteRenderer>();
    // The renderer is new for each row, so a sprite set by an earlier row cannot pass for this
    // one's result. The 3 is the sorting order read back below.
    kiln::Sprite* sprite = ResCache::SetSprite(&renderer, row.path, row.name, 4, 3, false, true);
    EXPECT_EQ(sprite != nullptr, row.found);
    EXPECT_EQ(renderer.sprite(), sprite);
    if (row.found) {
      EXPECT_EQ(sprite->name(), "oak");
      EXPECT_EQ(renderer.sortingOrder, 3);
    }
  }
}

TEST_F(ResCacheStringIds, ScriptsPassIdsOrTexts) {
  lbind::State lua;
  vorn::RegisterResCache(lua);
  auto& byId = engine.CreateGameObject("a").AddComponent<kiln::SpriteRenderer>();
  auto& byText = engine.CreateGameObject("b").AddComponent<kiln::SpriteRenderer>();
  lua.SetGlobal("byId", &byId);
  lua.SetGlobal("byText", &byText);
  // Both overload forms run in one chunk, and a failed Lua assert makes DoString return false.
  // Comparing the two sprite pointers afterwards shows that the number pair and the text pair lead
  // to the same sprite.
  ASSERT_TRUE(lua.DoString(R"(
    assert(ResCache.SetSprite(byId, 0, 1, 0, -9999, false, false) ~= nil)
    assert(ResCache.SetSprite(byText, "ui/world/trees.prefab", "oak", 0, -9999, false, false) ~= nil)
  )", "=test"));
  EXPECT_EQ(byId.sprite(), byText.sprite());
}

}  // namespace
}  // namespace vorn_test
