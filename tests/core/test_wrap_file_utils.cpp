#include "core/wrap_file_utils.h"

#include "core/vorn_def.h"
#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LuaFileUtils, ScriptsReadWriteAndSeeFailuresAsErrors) {
  vorn_test::TempDir dir;
  kiln::Engine engine;
  engine.application().persistentDataPath = (dir / "data").string();
  vorn::VornDef::InitResSetting();
  lbind::State state;
  std::string last_error;
  state.SetErrorHandler([&](const lbind::ErrorEvent& e) {
    last_error = e.message;
    return e.requested;
  });
  vorn::RegisterFileUtils(state);
  ASSERT_TRUE(state.DoString(R"(
    FileUtils.WriteFile("saves/a.txt", "one\0two")
    local text = FileUtils.ReadFileStringInData("saves/a.txt")
    assert(#text == 7, "bytes with NUL kept")
    assert(FileUtils.ListFiles("saves") == '["a.txt"]')
    assert(FileUtils.IsFileInData("saves/a.txt"))
    assert(FileUtils.ReadFileBytesInData("none") == nil)
    assert(FileUtils.DeleteFile("saves/a.txt") == true)
    assert(FileUtils.DeleteFile("saves/a.txt") == false)
    local ok, err = pcall(FileUtils.WriteFile, "../outside.txt", "x")
    assert(not ok, "a refused write raises")
  )"))
      << last_error;
  EXPECT_FALSE(std::filesystem::exists(dir / "outside.txt"));
}

}  // namespace
