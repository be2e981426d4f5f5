/*
 * Checks that names from outside stay beneath a root folder, from rules on strings up to real file
 * operations. The first tests run tables through NormalName and NameBeneath, and the ContainedPath
 * test adds links on disk. RootFolderTest then reads, writes, lists, renames and removes through
 * an opened RootFolder, once per way of resolving. A static switch picks that way, so the fixture
 * sets it before opening the folder and resets it afterwards. Two tests race a thread that swaps a
 * folder for a link, and one kills a forked child in the middle of a save.
 */
#include "kiln/contained_path.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "kiln/file_system.h"
#include "kiln/root_folder.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kiln::NameRule;
using kiln::RootUse;

struct NameCase {
  // A std::string, because some rows hold a NUL in the middle and a C string would end there.
  std::string name;
  NameRule rule;
  RootUse root_use;
  const char* normal;  // nullptr: refused
};

// Every layer reads outside names through this one rule; a row that slips
// here opens a path outside its root somewhere.
TEST(NormalName, OneRuleForEveryName) {
  // The rows fix three rules. A ".." may only cancel a folder named before it, so a/../b.txt gives
  // b.txt while a/../../x is refused. Portable also refuses backslashes and a drive such as c:/x,
  // which Native takes as plain characters. A name that comes down to the root itself gives an
  // empty string under Allow and is refused under Refuse.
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
      // QuotedName writes a NUL as \0, so a failing row that holds one can still be read in the
      // log.
      ASSERT_TRUE(normal) << kiln::QuotedName(c.name) << ": " << normal.error();
      EXPECT_EQ(*normal, c.normal) << kiln::QuotedName(c.name);
    } else {
      EXPECT_FALSE(normal) << kiln::QuotedName(c.name) << " gave " << *normal;
    }
  }
}

// Full paths handed back by callers (a default path a script read) are
// taken only when they lie inside the root, whatever ".." they hold.
TEST(NameBeneath, FullPathsOnlyInsideTheRoot) {
  // A relative path counts as a name beneath the root already; a full one has the root taken off
  // its front first. Of /r/data/x/../y that leaves x/../y, which comes down to y.
  const struct {
    std::string path;
    RootUse root_use;
    const char* name;  // nullptr: refused
  } cases[] = {
      {"x/y", RootUse::Refuse, "x/y"},
      {"/r/data/x/y", RootUse::Refuse, "x/y"},
      {"/r/data//x/./y", RootUse::Refuse, "x/y"},
      {"/r/data/x/../y", RootUse::Refuse, "y"},
      {"/r/data", RootUse::Refuse, nullptr},
      {"/r/data/", RootUse::Allow, ""},
      {"/r/data/../etc/passwd", RootUse::Refuse, nullptr},
      {"/r/database/x", RootUse::Refuse, nullptr},
      {"/etc/passwd", RootUse::Refuse, nullptr},
      {"/..", RootUse::Refuse, nullptr},
      {std::string("/r/data/x\0y", 11), RootUse::Refuse, nullptr},
      {"../x", RootUse::Refuse, nullptr},
  };
  // A slash at the end of the root must make no difference. With either spelling /r/database/x has
  // to fail: it begins with the letters of /r/data but lies beside that folder, so comparing
  // prefixes alone would let it in.
  for (const char* root : {"/r/data", "/r/data/"}) {
    for (const auto& c : cases) {
      const auto name = kiln::NameBeneath(root, c.path, NameRule::Native, c.root_use);
      if (c.name) {
        ASSERT_TRUE(name) << kiln::QuotedName(c.path) << ": " << name.error();
        EXPECT_EQ(*name, c.name) << kiln::QuotedName(c.path);
      } else {
        EXPECT_FALSE(name) << kiln::QuotedName(c.path) << " gave " << *name;
      }
    }
  }
}

TEST(NormalName, RefusalQuotesTheNameCut) {
  // The NUL stands after 5000 letters, so the check must read the whole name while the message
  // quotes only a short piece of it.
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
  // This link stays inside the root and is accepted below: what counts is where a link leads, not
  // that it is one.
  fs::create_directory_symlink(root / "inner", root / "in");
  // A link to itself never resolves, so the lookup must end in a refusal instead of going round.
  fs::create_symlink("loop", root / "loop");

  // new.txt does not exist yet. A path about to be written has to pass too, so a missing last part
  // is no reason to refuse.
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
    // The way of resolving is chosen before Open, so the folder is opened and used under the same
    // one.
    kiln::RootFolder::UseOpenat2ForTesting(GetParam());
    fs::create_directories(root_ / "inner");
    dir_.Write("outside/secret.txt", "secret");
    dir_.Write("root/inner/a.txt", "inside");
    // Open fills folder_ and returns an error code. A failed ASSERT here keeps the test body from
    // running on a folder that was never opened.
    ASSERT_FALSE(kiln::RootFolder::Open(root_, folder_));
  }
  // The switch outlives the fixture; without this, later tests in the process would stay on the
  // component walk.
  void TearDown() override { kiln::RootFolder::UseOpenat2ForTesting(true); }
  // The order of these members matters: root_ is built from dir_, and destruction runs backwards,
  // so folder_ goes before the temp folder it was opened in.
  vorn_test::TempDir dir_;
  fs::path root_ = dir_ / "root";
  kiln::RootFolder folder_;
  kiln::FileSystem files_;
};

TEST_P(RootFolderTest, ReadsAndWritesBeneathTheRoot) {
  std::error_code error;
  EXPECT_EQ(folder_.ReadAll("inner/a.txt", error), "inside");
  // These calls return an error code, which is true when something failed, so ASSERT_FALSE here
  // means that the call must succeed.
  ASSERT_FALSE(folder_.MakeFolders("new/deep"));
  ASSERT_FALSE(files_.WriteAtomic(folder_, "new/deep/b.txt", std::string_view("written")));
  EXPECT_EQ(vorn_test::TempDir::Read(root_ / "new/deep/b.txt"), "written");
  // A folder and a missing file each give their own error, so a caller can tell them apart.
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
  // The last name stays beneath the root but nothing is there, so it has to fail as well; the
  // others lead out through a link, a ".." or a full path.
  for (const char* name : {"out/secret.txt", "abs.txt", "../outside/secret.txt", "/etc/passwd", "inner/../a"}) {
    EXPECT_FALSE(folder_.ReadAll(name, error)) << name;
    EXPECT_TRUE(error) << name;
  }
  EXPECT_TRUE(files_.WriteAtomic(folder_, "out/evil.txt", std::string_view("x")));
  EXPECT_TRUE(folder_.MakeFolders("out/deeper"));
  // An error alone is not enough: a call could create something outside first and fail later, so
  // the outside folder is checked too.
  EXPECT_FALSE(fs::exists(dir_ / "outside/evil.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "outside/deeper"));
}

// A folder swapped for a link between checks and use: thousands of tries,
// and no read or write ever reaches the folder outside.
TEST_P(RootFolderTest, SwappingAFolderForALinkNeverLeadsOut) {
  // This file has the name of the one inside but other contents, so the text a read returns tells
  // which folder it reached.
  dir_.Write("outside/a.txt", "secret");
  const fs::path inner = root_ / "inner";
  const fs::path parked = root_ / "parked";
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    // Steps fail now and then in this race. The error code overloads keep that from throwing,
    // since an exception that leaves a thread ends the process.
    std::error_code ec;
    while (!stop.load()) {
      fs::rename(inner, parked, ec);
      fs::create_directory_symlink(dir_ / "outside", inner, ec);
      // remove deletes the link and not its target. It also fails on a folder that still holds
      // a.txt, so the real one survives when the first rename did not work.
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
    // Writes may fail while inner is a link or absent; only those reported as good are counted.
    if (!files_.WriteAtomic(folder_, "inner/w.txt", std::string_view("x"))) ++writes;
  }
  stop = true;
  swapper.join();
  EXPECT_GT(tries, 100);
  // Some reads and writes must have worked, or finding no leaks would prove nothing.
  EXPECT_GT(reads, 0);
  EXPECT_GT(writes, 0);
  EXPECT_EQ(leaks, 0);
  EXPECT_FALSE(fs::exists(dir_ / "outside/w.txt"));
}

// A save killed half-way leaves its temp file; the next good save of the
// same file clears it, so kills never pile up files beside it.
TEST_P(RootFolderTest, AGoodSaveRemovesTempsOfKilledWriters) {
  const fs::path target = root_ / "Data";
  // A separate process is needed because a kill runs no cleanup, which is what leaves the temp
  // file behind.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so its copy of the fixture is not torn down while the parent
  // still uses the folder.
  if (child == 0) {
    kiln::FileSystem files;
    // The 256 MiB keep the child writing while the parent looks for the temp file. Had the save
    // finished before the kill, the count below would be 0.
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
  // The child must be reaped before the next save: until then its pid still exists as a zombie,
  // and its temp could pass for that of a live writer.
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(temp_count(), 1) << "the child never started its save";
  // A temp of a live writer (this test's parent) is left alone.
  const std::string live = "Data.tmp-" + std::to_string(::getppid()) + "-0";
  dir_.Write("root/" + live, "in use");

  // Two temps now stand beside the target, one of the dead child and one of a live process. This
  // save must clear the first alone, so the count drops from 2 to 1.
  ASSERT_FALSE(files_.WriteAtomic(target, std::string_view("good")));
  EXPECT_EQ(vorn_test::TempDir::Read(target), "good");
  EXPECT_EQ(temp_count(), 1);
  EXPECT_TRUE(fs::exists(root_ / live));
}

// A map makes a listing comparable without relying on its order, which these tests leave open.
std::map<std::string, kiln::EntryKind> Kinds(const std::vector<kiln::FolderEntry>& entries) {
  std::map<std::string, kiln::EntryKind> kinds;
  for (const auto& entry : entries) kinds[entry.name] = entry.kind;
  return kinds;
}

// Listings name links as links and never enter them: a link to ".." or to
// itself must not make a walk go round, nor one to outside show its files.
TEST_P(RootFolderTest, ListingsShowLinksAsLinks) {
  using Kind = kiln::EntryKind;
  dir_.Write("root/inner/deep/b.txt", "b");
  fs::create_directory_symlink(dir_ / "outside", root_ / "out");
  fs::create_symlink(dir_ / "outside/secret.txt", root_ / "inner/secret.txt");
  fs::create_directory_symlink("..", root_ / "inner/up");
  fs::create_symlink("self", root_ / "self");
  fs::create_symlink("missing", root_ / "dangling");
  // A pipe is neither file, folder nor link, so it must be listed as Other.
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);

  std::vector<kiln::FolderEntry> top;
  // The empty name stands for the root itself.
  ASSERT_FALSE(folder_.List("", top));
  EXPECT_EQ(Kinds(top), (std::map<std::string, Kind>{{"dangling", Kind::Link},
                                                       {"inner", Kind::Folder},
                                                       {"out", Kind::Link},
                                                       {"pipe", Kind::Other},
                                                       {"self", Kind::Link}}));
  std::vector<kiln::FolderEntry> tree;
  // Names in a tree listing start at the root, not at the listed folder, so they can be passed
  // straight back to folder_. Folders are listed along with what they hold.
  ASSERT_FALSE(folder_.ListTree("inner", tree));
  EXPECT_EQ(Kinds(tree), (std::map<std::string, Kind>{{"inner/a.txt", Kind::File},
                                                        {"inner/deep", Kind::Folder},
                                                        {"inner/deep/b.txt", Kind::File},
                                                        {"inner/secret.txt", Kind::Link},
                                                        {"inner/up", Kind::Link}}));
  for (const auto& [name, kind] : std::map<std::string, Kind>{
           {"", Kind::Folder}, {"inner/a.txt", Kind::File}, {"out", Kind::Link}, {"self", Kind::Link}}) {
    // No row expects Other, so a Status that reports success without writing a kind is caught.
    Kind got = Kind::Other;
    EXPECT_FALSE(folder_.Status(name, got)) << name;
    EXPECT_EQ(got, kind) << name;
  }
  Kind got;
  EXPECT_EQ(folder_.Status("missing", got), std::errc::no_such_file_or_directory);
  // A link at the end of a name is reported as a link, but a name that goes through a link leading
  // out is refused.
  EXPECT_TRUE(folder_.Status("out/secret.txt", got));
  std::vector<kiln::FolderEntry> outside;
  EXPECT_TRUE(folder_.List("out", outside));
  // A refused listing must not hand back entries it may have gathered on the way.
  EXPECT_TRUE(outside.empty());
}

// A deep tree is walked and removed without holding a descriptor per level.
TEST_P(RootFolderTest, DeepTreesAreListedAndRemoved) {
  std::string deep = "t";
  for (int i = 0; i < 400; ++i) deep += "/d";
  ASSERT_FALSE(folder_.MakeFolders(deep));
  ASSERT_FALSE(files_.WriteAtomic(folder_, deep + "/f", std::string_view("x")));
  std::vector<kiln::FolderEntry> tree;
  ASSERT_FALSE(folder_.ListTree("t", tree));
  // The 400 folders named d and the file f make 401; t itself is not part of its own listing.
  EXPECT_EQ(tree.size(), 401u);
  ASSERT_FALSE(folder_.RemoveTree("t"));
  EXPECT_FALSE(fs::exists(root_ / "t"));
}

TEST_P(RootFolderTest, RemovesTreesButNeverWhatTheirLinksName) {
  dir_.Write("root/t/sub/f.txt", "f");
  fs::create_directory_symlink(dir_ / "outside", root_ / "t/sub/out");
  fs::create_symlink(dir_ / "outside/secret.txt", root_ / "t/secret.txt");
  // This link leads to a folder inside the root. Removal must still take only the link, so
  // inner/a.txt is read again below.
  fs::create_directory_symlink(root_ / "inner", root_ / "t/in");
  fs::create_directory_symlink(root_ / "inner", root_ / "link_to_inner");

  ASSERT_FALSE(folder_.RemoveTree("t"));
  EXPECT_FALSE(fs::exists(root_ / "t"));
  ASSERT_FALSE(folder_.RemoveTree("link_to_inner")) << "a link is removed alone";
  EXPECT_FALSE(fs::is_symlink(root_ / "link_to_inner"));
  EXPECT_EQ(vorn_test::TempDir::Read(root_ / "inner/a.txt"), "inside");
  EXPECT_EQ(vorn_test::TempDir::Read(dir_ / "outside/secret.txt"), "secret");
  // Remove refuses a folder, so a whole tree goes only when RemoveTree is asked for by name.
  EXPECT_EQ(folder_.Remove("inner"), std::errc::is_a_directory);
  EXPECT_EQ(folder_.RemoveTree(""), std::errc::invalid_argument) << "the root itself stays";
}

TEST_P(RootFolderTest, RenamesBeneathBothFolders) {
  fs::create_directories(dir_ / "other");
  kiln::RootFolder other;
  ASSERT_FALSE(kiln::RootFolder::Open(dir_ / "other", other));
  // Each name is resolved beneath its own folder, so a file can move from one root to another.
  ASSERT_FALSE(folder_.Rename("inner/a.txt", other, "a.txt"));
  EXPECT_EQ(vorn_test::TempDir::Read(dir_ / "other/a.txt"), "inside");
  fs::create_directory_symlink(dir_ / "outside", dir_ / "other/out");
  // a.txt does exist in other, so these renames fail because of their targets, and the source must
  // stay where it was.
  EXPECT_TRUE(other.Rename("a.txt", folder_, "../a.txt"));
  EXPECT_TRUE(other.Rename("a.txt", other, "out/a.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "outside/a.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "other/a.txt"));
}

// What went wrong, said so that someone can fix it: errno alone reads
// "File exists" for a folder that is a dangling link.
TEST_P(RootFolderTest, RefusalsSayWhatStandsInTheWay) {
  fs::create_symlink("nowhere", root_ / "dangling");
  fs::create_directory_symlink(dir_ / "outside", root_ / "out");
  fs::create_symlink("loop", root_ / "loop");
  const struct {
    const char* name;
    const char* words;
  } cases[] = {
      {"dangling/x.bin", "\"dangling\" is a link to a folder that does not exist"},
      {"out/x.bin", "\"out\" is a link that leads outside"},
      {"loop/x.bin", "\"loop\" is a link that leads round in a loop"},
      {"inner/a.txt/x.bin", "\"inner/a.txt\" is not a folder"},
  };
  for (const auto& c : cases) {
    // The last part is exchanged for sub, so MakeFolders meets the same obstacle as the write:
    // dangling/x.bin becomes dangling/sub.
    const std::error_code error = folder_.MakeFolders(fs::path(c.name).parent_path().string() + "/sub");
    EXPECT_TRUE(error) << c.name;
    // The code alone does not tell which part of the name is in the way, so Describe is given the
    // name as well.
    EXPECT_NE(folder_.Describe(c.name, error).find(c.words), std::string::npos) << folder_.Describe(c.name, error);
    EXPECT_TRUE(files_.WriteAtomic(folder_, c.name, std::string_view("x"))) << c.name;
  }
  EXPECT_FALSE(fs::exists(dir_ / "outside/x.bin"));
  EXPECT_FALSE(fs::exists(dir_ / "outside/sub"));
  // When a folder is simply missing there is nothing more to explain, and the system's own message
  // for the code is returned.
  EXPECT_EQ(folder_.Describe("none/x", std::make_error_code(std::errc::no_such_file_or_directory)),
            std::make_error_code(std::errc::no_such_file_or_directory).message());
}

// A folder swapped for a link while a tree is removed: the walk never
// follows it, so nothing outside goes.
TEST_P(RootFolderTest, SwappingAFolderForALinkNeverRemovesOutside) {
  for (int i = 0; i < 20; ++i) dir_.Write("outside/keep" + std::to_string(i), "k");
  const fs::path sub = root_ / "t/sub";
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    std::error_code ec;
    while (!stop.load()) {
      fs::rename(sub, root_ / "parked", ec);
      fs::create_directory_symlink(dir_ / "outside", sub, ec);
      fs::remove(sub, ec);
      fs::rename(root_ / "parked", sub, ec);
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  int removed = 0;
  for (int tries = 0; tries < 5000 && std::chrono::steady_clock::now() < deadline; ++tries) {
    std::error_code ec;
    // A successful removal takes the tree away, so each try builds it again. The error is dropped
    // because sub may be a link or on the move just then.
    fs::create_directories(sub, ec);
    // Plain writes (no sync) keep the tries many; one may land outside
    // through the swapped link, which is the test's own doing.
    for (int i = 0; i < 3; ++i) std::ofstream(sub / ("f" + std::to_string(i))) << "f";
    // A removal may fail while the folders change under it; only those that report success are
    // counted.
    if (!folder_.RemoveTree("t")) ++removed;
  }
  stop = true;
  swapper.join();
  EXPECT_GT(removed, 0);
  // Stray writes are named f0 to f2, so none of them can replace a lost keep file and hide that it
  // was removed.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(fs::exists(dir_ / ("outside/keep" + std::to_string(i)))) << i;
}

// Reading a whole "file" that never ends, or a pipe nobody writes, would
// hang or fill memory: only regular files are read.
TEST(FileSystemReadAll, RefusesWhatIsNotAFile) {
  vorn_test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::error_code error;
  // /dev/zero never ends and the pipe has no writer, so the refusal must come from the kind of
  // file, before any wait for data.
  EXPECT_FALSE(kiln::FileSystem::ReadAll("/dev/zero", error));
  EXPECT_EQ(error, std::errc::not_supported);
  EXPECT_FALSE(kiln::FileSystem::ReadAll(dir / "pipe", error));
  EXPECT_EQ(error, std::errc::not_supported);
  EXPECT_FALSE(kiln::FileSystem::ReadAll(dir.path(), error));
  EXPECT_EQ(error, std::errc::is_a_directory);
  EXPECT_FALSE(kiln::FileSystem::ReadAll(dir / "missing", error));
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  // The content must come back with its NUL: 3 bytes, not the 1 that a C string would keep.
  EXPECT_EQ(kiln::FileSystem::ReadAll(dir.Write("f", std::string("a\0b", 3)), error), std::string("a\0b", 3));
}

// Every RootFolderTest runs twice, and the suffix in its name tells which way of resolving failed.
INSTANTIATE_TEST_SUITE_P(Resolve, RootFolderTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Openat2" : "ComponentWalk"; });

}  // namespace
