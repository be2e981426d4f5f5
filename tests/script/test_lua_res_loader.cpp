#include "script/lua_res_loader.h"

#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "script/lua_const.h"
#include "script/verified_scripts.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vorn::LuaResLoader;
using vorn::VerifiedScripts;

class LuaResLoaderTest : public ::testing::Test {
 protected:
  LuaResLoaderTest() {
    engine.application().persistentDataPath = (dir / "data").string();
    engine.application().dataPath = (dir / "product").string();
    vorn::VornLog::AddLogCallback([this](std::string_view m, std::string_view, vorn::VornLogLevel level) {
      if (level == vorn::VornLogLevel::Error) errors.emplace_back(m);
    });
    hot = vorn::LuaConst::luaResDir();
  }
  void BuiltIn(const std::string& name, const std::string& body) { dir.Write("product/Resources/Lua/" + name, body); }
  void Hot(const std::string& name, const std::string& body, bool record = true) {
    dir.Write(fs::relative(fs::path(hot) / name, dir.path()).string(), body);
    if (record) {
      ASSERT_TRUE(VerifiedScripts::RecordFile(engine.files(), hot, name));
    }
  }

  vorn_test::TempDir dir;
  kiln::Engine engine;
  std::string hot;
  std::vector<std::string> errors;
};

TEST_F(LuaResLoaderTest, VerifiedDownloadsComeFirstThenBuiltIns) {
  BuiltIn("ui/login.lua", "return 'built-in'");
  LuaResLoader loader;
  EXPECT_EQ(loader.ReadFile("ui/login"), "return 'built-in'");
  Hot("ui/login.lua", "return 'hot'");
  EXPECT_EQ(loader.ReadFile("ui/login"), "return 'hot'");
  EXPECT_EQ(loader.ReadFile("ui/login.lua"), "return 'hot'");
  EXPECT_FALSE(loader.ReadFile("ui/missing"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(LuaResLoaderTest, AnUnverifiedOrAlteredDownloadFallsBackAndIsLogged) {
  BuiltIn("game.lua", "return 'built-in'");
  Hot("game.lua", "return 'hot'");
  LuaResLoader loader;
  EXPECT_EQ(loader.ReadFile("game"), "return 'hot'");
  // Changed after it was verified (damaged, or replaced by someone else).
  Hot("game.lua", "return 'tampered!'", /*record=*/false);
  EXPECT_EQ(loader.ReadFile("game"), "return 'built-in'");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("game.lua"), std::string::npos);
  // Never recorded at all.
  BuiltIn("other.lua", "return 'built-in other'");
  Hot("other.lua", "return 'hot other'", /*record=*/false);
  EXPECT_EQ(loader.ReadFile("other"), "return 'built-in other'");
  // Recorded again by an installer: trusted again, without a new loader.
  ASSERT_TRUE(VerifiedScripts::RecordFile(engine.files(), hot, "game.lua"));
  EXPECT_EQ(loader.ReadFile("game"), "return 'tampered!'");
}

TEST_F(LuaResLoaderTest, RootedAndClimbingNamesAreRefused) {
  dir.Write("outside.lua", "return 'outside'");
  LuaResLoader loader;
  EXPECT_FALSE(loader.ReadFile((dir / "outside.lua").string()));
  EXPECT_FALSE(loader.ReadFile("../../outside"));
  EXPECT_EQ(loader.FindFileError("/abs/x.lua"), "/abs/x.lua");
}

TEST_F(LuaResLoaderTest, NotFoundTextListsEveryPlaceInOrder) {
  LuaResLoader loader;
  loader.AddSearchPath("src/");
  loader.AddSearchPath("src/base/?.lua");
  std::string expected;
  for (const auto& pattern : loader.search_paths()) {
    std::string line = pattern;
    line.replace(line.find('?'), 1, "ui/x");
    expected += "\n\tno file '" + line + "'";
  }
  expected += "\n\tno file './Resources/ui/x.lua'";
  expected += "\n\tno file '" + hot + "/ui/x.lua'";
  EXPECT_EQ(loader.FindFileError("ui/x.lua"), expected);
  EXPECT_EQ(loader.FindFileError("ui/x"), expected);
  EXPECT_EQ(loader.search_paths().size(), 2u);
}

TEST_F(LuaResLoaderTest, RequireGoesThroughTheLoader) {
  BuiltIn("a/b.lua", "loaded_from = 'built-in'; return { name = 'a.b' }");
  Hot("a/b.lua", "loaded_from = 'hot'; return { name = 'a.b' }");
  lbind::State state;
  state.SetReader(std::make_shared<LuaResLoader>());
  ASSERT_TRUE(state.Require("a.b"));
  EXPECT_EQ(state.GetGlobal<std::string>("loaded_from"), "hot");
}

}  // namespace
