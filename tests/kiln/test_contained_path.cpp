#include "kiln/contained_path.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "kiln/file_system.h"
#include "kiln/root_folder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kiln::NameRule;
using kiln::RootUse;

struct NameCase {
  std::string name;
  NameRule rule;
  RootUse root_use;
  const char* normal;  // nullptr: refused
};

// Every layer reads outside names through this one rule; a row that slips
// here opens a path outside its root somewhere.
TEST(NormalName, OneRuleForEveryName) {
  const NameCase cases[] = {
      {"a/b.txt", NameRule::Native, RootUse::Refuse, "a/b.txt"},
      {"./a", NameRule::Native, RootUse::Refuse, "a"},
      {"a//b", NameRule::Native, RootUse::Refuse, "a/b"},
      {"a/./b", NameRule::Native, RootUse::Refuse, "a/b"},
      {"a/b/", NameRule::Native, RootUse::Refuse, "a/b"},
      {"a/../b.txt", NameRule::Native, RootUse::Refuse, "b.txt"},
      {"..", NameRule::Native, RootUse::Allow, nullptr},
      {"../x", NameRule::Native, RootUse::Refuse, nullptr},
      {"a/../../x", NameRule::Native, RootUse::Refuse, nullptr},
      {"a/./../..", NameRule::Native, RootUse::Allow, nullptr},
      {"/etc/passwd", NameRule::Native, RootUse::Refuse, nullptr},
      {"//x", NameRule::Native, RootUse::Refuse, nullptr},
      {std::string("a\0b", 3), NameRule::Native, RootUse::Refuse, nullptr},
      {std::string("a.txt\0.png", 10), NameRule::Portable, RootUse::Refuse, nullptr},
      {"", NameRule::Native, RootUse::Refuse, nullptr},
      {".", NameRule::Native, RootUse::Refuse, nullptr},
      {"a/..", NameRule::Native, RootUse::Refuse, nullptr},
      {"", NameRule::Native, RootUse::Allow, ""},
      {"./", NameRule::Native, RootUse::Allow, ""},
      {"a\\b", NameRule::Native, RootUse::Refuse, "a\\b"},
      {"a\\b", NameRule::Portable, RootUse::Refuse, nullptr},
      {"..\\x", NameRule::Portable, RootUse::Refuse, nullptr},
      {"c:/x", NameRule::Native, RootUse::Refuse, "c:/x"},
      {"c:/x", NameRule::Portable, RootUse::Refuse, nullptr},
      {"...", NameRule::Portable, RootUse::Refuse, "..."},
      {"a..b/c", NameRule::Portable, RootUse::Refuse, "a..b/c"},
  };
  for (const NameCase& c : cases) {
    const auto normal = kiln::NormalName(c.name, c.rule, c.root_use);
    if (c.normal) {
      ASSERT_TRUE(normal) << kiln::QuotedName(c.name) << ": " << normal.error();
      EXPECT_EQ(*normal, c.normal) << kiln::QuotedName(c.name);
    } else {
      EXPECT_FALSE(normal) << kiln::QuotedName(c.name) << " gave " << *normal;
    }
  }
}

TEST(NormalName, RefusalQuotesTheNameCut) {
  const std::string hostile = std::string(5000, 'a') + std::string("\0", 1);
  const auto refused = kiln::NormalName(hostile);
  ASSERT_FALSE(refused);
  EXPECT_LT(refused.error().size(), 200u);
  EXPECT_NE(refused.error().find("NUL"), std::string::npos);
  EXPECT_EQ(kiln::QuotedName(std::string("a\0b", 3)), "\"a\\0b\"");
}

TEST(ContainedPath, LinksMayNotLeadOut) {
  vorn_test::TempDir dir;
  const fs::path root = dir / "root";
  fs::create_directories(root / "inner");
  dir.Write("outside/secret.txt", "secret");
  fs::create_directory_symlink(dir / "outside", root / "out");
  fs::create_directory_symlink(root / "inner", root / "in");
  fs::create_symlink("loop", root / "loop");

  EXPECT_TRUE(kiln::ContainedPath(root, "inner/new.txt"));
  EXPECT_TRUE(kiln::ContainedPath(root, "in/x.txt"));
  EXPECT_FALSE(kiln::ContainedPath(root, "out/secret.txt"));
  EXPECT_FALSE(kiln::ContainedPath(root, "out"));
  EXPECT_FALSE(kiln::ContainedPath(root, "loop/x"));
  EXPECT_FALSE(kiln::ContainedPath(root, "../outside/secret.txt"));
  const auto joined = kiln::ContainedPath(root, "inner/./a//b");
  ASSERT_TRUE(joined);
  EXPECT_EQ(*joined, root / "inner/a/b");
}

// Both ways of resolving beneath the root: the kernel's openat2, and the
// component walk used where it is missing.
class RootFolderTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    kiln::RootFolder::UseOpenat2ForTesting(GetParam());
    fs::create_directories(root_ / "inner");
    dir_.Write("outside/secret.txt", "secret");
    dir_.Write("root/inner/a.txt", "inside");
    ASSERT_FALSE(kiln::RootFolder::Open(root_, folder_));
  }
  void TearDown() override { kiln::RootFolder::UseOpenat2ForTesting(true); }
  vorn_test::TempDir dir_;
  fs::path root_ = dir_ / "root";
  kiln::RootFolder folder_;
  kiln::FileSystem files_;
};

TEST_P(RootFolderTest, ReadsAndWritesBeneathTheRoot) {
  std::error_code error;
  EXPECT_EQ(folder_.ReadAll("inner/a.txt", error), "inside");
  ASSERT_FALSE(folder_.MakeFolders("new/deep"));
  ASSERT_FALSE(files_.WriteAtomic(folder_, "new/deep/b.txt", std::string_view("written")));
  EXPECT_EQ(vorn_test::TempDir::Read(root_ / "new/deep/b.txt"), "written");
  EXPECT_FALSE(folder_.ReadAll("inner", error));
  EXPECT_EQ(error, std::errc::is_a_directory);
  EXPECT_FALSE(folder_.ReadAll("missing.txt", error));
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

// Links that lead out are refused by the kernel's own resolution, so a
// check made earlier by name cannot be outrun.
TEST_P(RootFolderTest, RefusesLinksAndNamesThatLeave) {
  fs::create_directory_symlink(dir_ / "outside", root_ / "out");
  fs::create_symlink(dir_ / "outside/secret.txt", root_ / "abs.txt");
  std::error_code error;
  for (const char* name : {"out/secret.txt", "abs.txt", "../outside/secret.txt", "/etc/passwd", "inner/../a"}) {
    EXPECT_FALSE(folder_.ReadAll(name, error)) << name;
    EXPECT_TRUE(error) << name;
  }
  EXPECT_TRUE(files_.WriteAtomic(folder_, "out/evil.txt", std::string_view("x")));
  EXPECT_TRUE(folder_.MakeFolders("out/deeper"));
  EXPECT_FALSE(fs::exists(dir_ / "outside/evil.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "outside/deeper"));
}

// A folder swapped for a link between checks and use: thousands of tries,
// and no read or write ever reaches the folder outside.
TEST_P(RootFolderTest, SwappingAFolderForALinkNeverLeadsOut) {
  dir_.Write("outside/a.txt", "secret");
  const fs::path inner = root_ / "inner";
  const fs::path parked = root_ / "parked";
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    std::error_code ec;
    while (!stop.load()) {
      fs::rename(inner, parked, ec);
      fs::create_directory_symlink(dir_ / "outside", inner, ec);
      fs::remove(inner, ec);
      fs::rename(parked, inner, ec);
    }
  });
  int leaks = 0, reads = 0, writes = 0;
  int tries = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline && tries < 20000) {
    ++tries;
    std::error_code error;
    const auto read = folder_.ReadAll("inner/a.txt", error);
    if (read == "secret") ++leaks;
    if (read == "inside") ++reads;
    if (!files_.WriteAtomic(folder_, "inner/w.txt", std::string_view("x"))) ++writes;
  }
  stop = true;
  swapper.join();
  EXPECT_GT(tries, 100);
  EXPECT_GT(reads, 0);
  EXPECT_GT(writes, 0);
  EXPECT_EQ(leaks, 0);
  EXPECT_FALSE(fs::exists(dir_ / "outside/w.txt"));
}

// A save killed half-way leaves its temp file; the next good save of the
// same file clears it, so kills never pile up files beside it.
TEST_P(RootFolderTest, AGoodSaveRemovesTempsOfKilledWriters) {
  const fs::path target = root_ / "Data";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    kiln::FileSystem files;
    const std::string big(256 << 20, 'x');
    (void)files.WriteAtomic(target, std::string_view(big));
    ::_exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto temp_count = [&] {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(root_))
      if (entry.path().filename().string().starts_with("Data.tmp-")) ++n;
    return n;
  };
  while (temp_count() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(temp_count(), 1) << "the child never started its save";
  // A temp of a live writer (this test's parent) is left alone.
  const std::string live = "Data.tmp-" + std::to_string(::getppid()) + "-0";
  dir_.Write("root/" + live, "in use");

  ASSERT_FALSE(files_.WriteAtomic(target, std::string_view("good")));
  EXPECT_EQ(vorn_test::TempDir::Read(target), "good");
  EXPECT_EQ(temp_count(), 1);
  EXPECT_TRUE(fs::exists(root_ / live));
}

INSTANTIATE_TEST_SUITE_P(Resolve, RootFolderTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Openat2" : "ComponentWalk"; });

}  // namespace
