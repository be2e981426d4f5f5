/*
 * Exercises the file helpers on real files in a temporary folder. The fixture points the engine's
 * data and package paths into it, serves the package folder and collects logged errors and
 * warnings. Tests set files up directly on disk, call FileUtils, then compare the results, the
 * logs and the resulting trees. Several go after escapes from a root through "..", links, embedded
 * NULs or folders swapped during use; others inject faults or kill a writer to see that old
 * contents survive.
 */
#include "core/file_utils.h"
#include "core/vorn_conf.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "ext/pkgreader/package_reader.h"
#include "kiln/engine.h"
#include "kiln/file_system.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vorn::FileUtils;

class FileUtilsTest : public ::testing::Test {
 protected:
  FileUtilsTest() {
    // The paths are assigned before InitResSetting runs, and the package folder is created before
    // it is served.
    auto& app = engine.application();
    app.persistentDataPath = (dir / "data").string();
    app.dataPath = (dir / "pkg").string();
    app.streamingAssetsPath = "jar:file://" + app.dataPath + "!/assets";
    vorn::VornDef::InitResSetting();
    fs::create_directories(dir / "pkg");
    auto served = ext::pkgreader::PackageReader::Instance().Serve(dir / "pkg");
    EXPECT_TRUE(served.has_value()) << served.error();
    vorn::VornLog::AddLogCallback([this](std::string_view m, std::string_view, vorn::VornLogLevel level) {
      if (level == vorn::VornLogLevel::Error) errors.emplace_back(m);
      if (level == vorn::VornLogLevel::Warning) warnings.emplace_back(m);
    });
  }
  // The package reader is one shared instance, so it is stopped here or the next test would find
  // this one's folder still served.
  ~FileUtilsTest() override { ext::pkgreader::PackageReader::Instance().Stop(); }

  // Downloaded resources and persistent data, as files on disk.
  fs::path Res(const std::string& p) const { return vorn::VornDef::DataResPathNoFileProtocol() + p; }
  fs::path Data(const std::string& p) const { return vorn::VornDef::DataPath() + "/" + p; }
  // Writes without going through FileUtils, so a fault in the code under test cannot hide in the
  // setup. TempDir takes names relative to its own folder, hence the conversion.
  void Put(const fs::path& file, const std::string& body) const {
    fs::create_directories(file.parent_path());
    dir.Write(fs::relative(file, dir.path()).string(), body);
  }
  bool Logged(const std::string& text) const {
    for (auto& e : errors)
      if (e.find(text) != std::string::npos) return true;
    return false;
  }

  vorn_test::TempDir dir;
  kiln::Engine engine;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

// Every file below `folder` with its contents, by path under it.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  // Errors go to `ec`, so a folder that does not exist gives an empty map and no exception.
  // is_regular_file follows links, so links need their own test to be left out.
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && !it->is_symlink())
      files[fs::relative(it->path(), folder).string()] = vorn_test::TempDir::Read(it->path());
  return files;
}

// Which names scripts may give: normal forms land where they say, and
// anything that would leave the root is refused and written nowhere.
TEST_F(FileUtilsTest, NamesStayBeneathTheirRoot) {
  Put(dir / "outside/keep.txt", "keep");
  fs::create_directories(Data(""));
  // A link inside the data root that leads out of it, used by the last two names in the table.
  fs::create_directory_symlink(dir / "outside", Data("link"));
  const struct {
    std::string name;
    const char* lands;  // under the data root; nullptr: refused
  } cases[] = {
      {"a/b.txt", "a/b.txt"},     {"a/../b.txt", "b.txt"},      {"./a/c.txt", "a/c.txt"},
      {"a//d.txt", "a/d.txt"},    {"../x", nullptr},           {"a/../../x", nullptr},
      {"/etc/x", nullptr},        {std::string("a\0b", 3), nullptr}, {"", nullptr},
      {".", nullptr},             {"a/./../..", nullptr},      {"link/x", nullptr},
      {"link/../../x", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The write must succeed exactly for the rows that name a landing place.
    EXPECT_EQ(FileUtils::WriteFile(c.name, vorn::Bytes{'w'}), c.lands != nullptr);
    if (c.lands) {
      EXPECT_EQ(vorn_test::TempDir::Read(Data(c.lands)), "w");
    }
  }
  // Comparing the whole tree also catches a stray new file, not just a changed one.
  EXPECT_EQ(Tree(dir / "outside"), (std::map<std::string, std::string>{{"keep.txt", "keep"}}));
  EXPECT_FALSE(fs::exists(dir / "x"));
  EXPECT_FALSE(fs::exists(dir / "data/../x"));
}

// A write killed half-way leaves its temp file beside the target; the next
// good write removes it, or every kill would leave one for good.
TEST_F(FileUtilsTest, AKilledWriteLeavesNoTempOnceTheNextLands) {
  // Gives the target known contents that the killed write must not disturb.
  ASSERT_TRUE(FileUtils::WriteFile("saves/slot.bin", vorn::Bytes{'o', 'l', 'd'}));
  auto temps = [&] {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(Data("saves")))
      if (entry.path().filename().string().starts_with("slot.bin.tmp-")) ++n;
    return n;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The file-size limit kills the writer in the middle of its write.
    const rlimit no_core{0, 0}, small{64 << 10, 64 << 10};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::setrlimit(RLIMIT_FSIZE, &small);
    // One MiB against a limit of 64 KiB, so SIGXFSZ arrives part-way. Should the write return
    // instead, the child leaves with _exit, which skips destructors and so spares the parent's
    // temporary folder, and the signal check below fails.
    FileUtils::WriteFile("saves/slot.bin", vorn::Bytes(1 << 20, 'n'));
    ::_exit(0);
  }
  int status = 0;
  // Polls with a deadline, so a writer that hangs fails the test and is reaped, where a blocking
  // wait would stall the run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      FAIL() << "the writer was never killed";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  EXPECT_EQ(temps(), 1) << "the killed writer's temp";
  // The unfinished data sits in the temp file, so the target still has its old contents.
  EXPECT_EQ(vorn_test::TempDir::Read(Data("saves/slot.bin")), "old");

  ASSERT_TRUE(FileUtils::WriteFile("saves/slot.bin", vorn::Bytes{'g', 'o', 'o', 'd'}));
  EXPECT_EQ(temps(), 0);
  EXPECT_EQ(vorn_test::TempDir::Read(Data("saves/slot.bin")), "good");
}

// A link in a copied folder once copied what it named: outside files into
// the data root, and a link to ".." recursed until the names grew too long.
// Links are copied as nothing now, and the copy holds no more than the
// source's own files.
TEST_F(FileUtilsTest, FolderCopiesNeverFollowLinks) {
  // The outside file is far larger than any source here, so following a link to it would also
  // break the byte count check below.
  const std::string big(1 << 20, 's');
  Put(dir / "outside/secret.txt", big);
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::pair<std::string, fs::path>> links;  // name in the source, what it names
    const char* dest;
    std::map<std::string, std::string> copied;
    // The number of warnings expected, one for each link left out.
    size_t not_copied;
  } cases[] = {
      {"file link out", {{"a.txt", "a"}}, {{"leak.txt", dir / "outside/secret.txt"}}, "dst", {{"a.txt", "a"}}, 1},
      {"folder link out", {{"a.txt", "a"}}, {{"out", dir / "outside"}}, "dst", {{"a.txt", "a"}}, 1},
      {"link to ..", {{"sub/a.txt", "a"}}, {{"sub/up", ".."}}, "dst", {{"sub/a.txt", "a"}}, 1},
      {"self link", {}, {{"self", "self"}}, "dst", {}, 1},
      {"dangling link", {{"a.txt", "a"}}, {{"gone", "nowhere"}}, "dst", {{"a.txt", "a"}}, 1},
      {"nested normal folders",
       {{"x/y/z.txt", "z"}, {"x/w.txt", "w"}, {"top.txt", "t"}},
       {},
       "dst",
       {{"x/y/z.txt", "z"}, {"x/w.txt", "w"}, {"top.txt", "t"}},
       0},
      {"into itself", {{"a.txt", "a"}}, {}, "src/inner", {{"a.txt", "a"}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both folders go, or files from the previous row would show up in this row's tree. The row
    // that copies into src/inner is covered by removing src.
    fs::remove_all(Data("src"));
    fs::remove_all(Data("dst"));
    fs::create_directories(Data("src"));
    size_t source_bytes = 0;
    for (const auto& [name, body] : c.files) {
      Put(Data("src/" + name), body);
      source_bytes += body.size();
    }
    for (const auto& [name, target] : c.links) {
      // A link may sit in a subfolder that no file has created yet.
      fs::create_directories(Data("src/" + name).parent_path());
      fs::create_symlink(target, Data("src/" + name));
    }
    warnings.clear();
    // Skipping a link is a warning and not a failure, so the copy still reports success.
    ASSERT_TRUE(FileUtils::CopyFileDirectory("src", c.dest));
    std::map<std::string, std::string> copied = Tree(Data(c.dest));
    size_t copied_bytes = 0;
    for (const auto& [name, body] : copied) copied_bytes += body.size();
    EXPECT_EQ(copied, c.copied);
    EXPECT_LE(copied_bytes, source_bytes);
    EXPECT_EQ(warnings.size(), c.not_copied);
    if (!warnings.empty()) {
      EXPECT_NE(warnings[0].find("not copied"), std::string::npos) << warnings[0];
    }
    EXPECT_EQ(Tree(dir / "outside"), (std::map<std::string, std::string>{{"secret.txt", big}}));
  }
  fs::create_directories(Data("nested/x/y"));
  // Tree lists files alone, so empty folders need this separate check.
  EXPECT_TRUE(FileUtils::CopyFileDirectory("nested", "dst"));
  EXPECT_TRUE(fs::is_directory(Data("dst/x/y"))) << "empty folders are made too";
}

// One entry that cannot be examined (a link to itself) once made GetFiles
// raise for the whole folder.
TEST_F(FileUtilsTest, ListingsSkipWhatCannotBeExamined) {
  Put(Res("g/a.txt"), "a");
  Put(Res("g/sub/b.txt"), "b");
  Put(dir / "outside/secret.txt", "s");
  // The target is relative to the link's own folder, so the link names itself and examining it
  // fails.
  fs::create_symlink("self", Res("g/self"));
  fs::create_symlink(Res("g/a.txt"), Res("g/alias.txt"));
  fs::create_directory_symlink(Res("g/sub"), Res("g/sublink"));
  fs::create_directory_symlink(dir / "outside", Res("g/out"));
  // Reduces full paths to sorted names under g, so listing order does not matter.
  // lexically_relative works on the text alone; fs::relative would resolve links and turn
  // alias.txt into a.txt.
  auto names = [&](const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(fs::path(p).lexically_relative(Res("g")).string());
    std::sort(out.begin(), out.end());
    return out;
  };
  // Full paths reach anywhere by design: a link to a file still counts.
  EXPECT_EQ(names(FileUtils::GetFiles(Res("g").string(), "*.*", 1)),
            (std::vector<std::string>{"a.txt", "alias.txt", "sub/b.txt"}));
  // The last argument chooses the depth: 0 stays in the folder itself, while the 1 used above
  // descends, though not through sublink or out.
  EXPECT_EQ(names(FileUtils::GetFiles(Res("g").string(), "*.txt", 0)), (std::vector<std::string>{"a.txt", "alias.txt"}));
  // Names beneath a root never list what a link names.
  EXPECT_EQ(names(*FileUtils::GetResFullFilePaths("g")), (std::vector<std::string>{"a.txt", "sub/b.txt"}));
  // Both sublink and out lead to folders, yet only the real one is listed.
  EXPECT_EQ(names(*FileUtils::GetResTopDirPaths("g")), (std::vector<std::string>{"sub"}));
}

// A full path reaches anywhere by design, but a script naming a device
// that never ends ("/dev/zero") once read until memory ran out.
TEST_F(FileUtilsTest, FullPathReadsTakeOnlyFiles) {
  const fs::path file = dir.Write("full.bin", std::string("a\0b", 3));
  // The zero byte in the middle must come back, so the contents are not treated as a C string.
  EXPECT_EQ(FileUtils::ReadFileBytesByPath(file.string()), (vorn::Bytes{'a', 0, 'b'}));
  // The last name is the existing file plus a NUL; cut at that NUL it would open the file.
  const std::string refused[] = {"/dev/zero", "/dev/urandom", "/", "/missing", file.string() + std::string("\0", 1)};
  for (const std::string& path : refused) EXPECT_FALSE(FileUtils::ReadFileBytesByPath(path)) << path;
  EXPECT_EQ(FileUtils::LoadTextureFromPath("/dev/zero"), nullptr);
}

// A folder of the data root swapped for a link to outside while it is read,
// written and deleted in: nothing outside is read, written or removed.
TEST_F(FileUtilsTest, SwappingAFolderForALinkNeverLeadsOut) {
  // The same name exists on both sides with different text, so the text read tells which folder
  // was reached.
  Put(Data("inner/a.txt"), "inside");
  Put(dir / "outside/a.txt", "secret");
  Put(dir / "outside/keep.txt", "keep");
  // One atomic exchange at a time: "inner" is the folder or the link, never
  // missing, so every check made by name can be outrun.
  fs::create_directory_symlink(dir / "outside", Data("swap"));
  const fs::path inner = Data("inner"), swap = Data("swap");
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    while (!stop.load()) ::renameat2(AT_FDCWD, inner.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
  });
  int leaks = 0, reads = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Ends after 20000 tries or two seconds, whichever comes first.
  for (int tries = 0; tries < 20000 && std::chrono::steady_clock::now() < deadline; ++tries) {
    // A read refused because the link is in place counts as neither a leak nor a good read.
    const std::string read = FileUtils::ReadFileStringInData("inner/a.txt");
    leaks += read == "secret";
    reads += read == "inside";
    if (tries % 16 == 0) {  // writes sync to disk: fewer of them keep the tries many
      // Results are ignored since either outcome is allowed, depending on the swap. A write that
      // got out would add w.txt to the outside tree.
      FileUtils::WriteFile("inner/w.txt", vorn::Bytes{'w'});
      // keep.txt was created outside alone, so a deletion that went through the link would be seen
      // as its loss.
      FileUtils::DeleteFile("inner/keep.txt");
      FileUtils::DeleteFileDirectory("inner/keep.txt");
    }
  }
  // The swapper must have finished before the trees are compared, or the folders could still
  // change places.
  stop = true;
  swapper.join();
  // Without at least one good read, a count of zero leaks would prove nothing.
  EXPECT_GT(reads, 0);
  EXPECT_EQ(leaks, 0);
  EXPECT_EQ(Tree(dir / "outside"),
            (std::map<std::string, std::string>{{"a.txt", "secret"}, {"keep.txt", "keep"}}));
}

TEST_F(FileUtilsTest, ReadsPreferTheDownloadedCopy) {
  Put(dir / "pkg/Bundles/Android/config.json", "packaged");
  EXPECT_EQ(FileUtils::ReadResString("config.json"), "packaged");
  // The literal is split because "d" is a hex digit and would otherwise be taken into the \xBF
  // escape.
  Put(Res("config.json"), "\xEF\xBB\xBF" "downloaded");  // the byte-order mark is dropped
  EXPECT_EQ(FileUtils::ReadResString("config.json"), "downloaded");
  EXPECT_EQ(FileUtils::ReadResStringInApp("config.json"), "packaged");
  // A missing file reads as an empty string in the text form and as no value in the byte forms.
  EXPECT_EQ(FileUtils::ReadResString("missing.json"), "");
  EXPECT_FALSE(FileUtils::ReadResBytes("missing.json"));
  EXPECT_FALSE(FileUtils::ReadFileBytesInData("missing"));
  EXPECT_TRUE(FileUtils::IsResInApp("config.json"));
  EXPECT_TRUE(FileUtils::IsResInData("config.json"));
  // Absent files are an ordinary answer here and log no error, unlike refused paths.
  EXPECT_TRUE(errors.empty());
}

TEST_F(FileUtilsTest, RefusedPathsAreLoggedFailuresForEveryRoot) {
  Put(dir / "secret.txt", "secret");
  const std::string climbing = "../../../secret.txt";
  EXPECT_EQ(FileUtils::ReadResString(climbing), "");
  EXPECT_EQ(FileUtils::ReadFileStringInData("../secret.txt"), "");
  // The byte overloads report a refusal as false, while the text overload of WriteFile on the next
  // line throws.
  EXPECT_FALSE(FileUtils::WriteRes("/tmp/evil", vorn::Bytes{1}));
  EXPECT_THROW(FileUtils::WriteFile("../evil", std::string_view("x")), std::exception);
  // Neither an empty name nor "/" may be taken as permission to delete a root.
  EXPECT_FALSE(FileUtils::DeleteFileDirectoryInRoot(""));
  EXPECT_FALSE(FileUtils::DeleteFileDirectoryInRoot("/"));
  EXPECT_FALSE(FileUtils::CopyFile2Root("x", "/etc/x"));
  EXPECT_TRUE(fs::exists(dir / "secret.txt"));
  EXPECT_TRUE(Logged("path:"));
}

TEST_F(FileUtilsTest, DeletesCopiesAndMovesReportWhatHappened) {
  // Deleting something that is not there counts as false, not as success.
  EXPECT_FALSE(FileUtils::DeleteRes("nothing"));
  Put(Res("a.txt"), "A");
  EXPECT_TRUE(FileUtils::DeleteRes("a.txt"));
  EXPECT_FALSE(fs::exists(Res("a.txt")));

  // A delete that fails is a false result and a line naming the path.
  Put(Res("stuck.txt"), "S");
  // Makes removals of this file fail inside the engine's file system, although the file itself
  // could be deleted.
  engine.files().InjectFault({kiln::FileOp::Remove, "stuck.txt"});
  EXPECT_FALSE(FileUtils::DeleteRes("stuck.txt"));
  EXPECT_TRUE(Logged("path:" + Res("stuck.txt").string() + "\n"));
  // Cleared so that the copies and moves below meet no faults.
  engine.files().ClearFaults();

  Put(Res("src.txt"), "new");
  // The destination already exists, so the copy has to replace it.
  Put(Data("dest/copy.txt"), "old");
  EXPECT_TRUE(FileUtils::CopyRes2File("src.txt", "dest/copy.txt"));
  EXPECT_EQ(vorn_test::TempDir::Read(Data("dest/copy.txt")), "new");
  EXPECT_FALSE(FileUtils::CopyRes2File("absent.txt", "dest/copy.txt"));

  Put(Data("moved/there.txt"), "old");
  // Moving src.txt also shows that the earlier copy left its source in place.
  EXPECT_TRUE(FileUtils::MoveRes2File("src.txt", "moved/there.txt"));
  EXPECT_EQ(vorn_test::TempDir::Read(Data("moved/there.txt")), "new");
  EXPECT_FALSE(fs::exists(Res("src.txt")));
}

TEST_F(FileUtilsTest, AFailedMoveOrWriteLeavesTheDestinationWhole) {
  Put(Res("next.bin"), "next");
  Put(Data("keep.bin"), "current");
  // With renames failing, the move must report false and leave both files as they were.
  engine.files().InjectFault({kiln::FileOp::Rename});
  EXPECT_FALSE(FileUtils::MoveRes2File("next.bin", "keep.bin"));
  EXPECT_EQ(vorn_test::TempDir::Read(Data("keep.bin")), "current");
  EXPECT_EQ(vorn_test::TempDir::Read(Res("next.bin")), "next");
  EXPECT_TRUE(Logged("to"));
  engine.files().ClearFaults();

  kiln::FileFault full;
  full.op = kiln::FileOp::Write;
  // Of the four bytes "new!" two get through before the failure, as on a disk that fills up.
  full.bytes_before_failure = 2;
  engine.files().InjectFault(full);
  EXPECT_FALSE(FileUtils::WriteFile("keep.bin", vorn::Bytes{'n', 'e', 'w', '!'}));
  EXPECT_EQ(vorn_test::TempDir::Read(Data("keep.bin")), "current");
  // Armed again so that the text overload meets the same fault; it throws where the byte overload
  // returned false.
  engine.files().InjectFault(full);
  EXPECT_THROW(FileUtils::WriteFile("keep.bin", std::string_view("new!")), std::system_error);
  EXPECT_EQ(vorn_test::TempDir::Read(Data("keep.bin")), "current");
  engine.files().ClearFaults();
  // The same write works without the fault, so the failures above came from the fault and not from
  // the name or data.
  FileUtils::WriteFile("keep.bin", std::string_view("new!"));
  EXPECT_EQ(vorn_test::TempDir::Read(Data("keep.bin")), "new!");
}

TEST_F(FileUtilsTest, ListFilesIsValidJsonOfNames) {
  // A missing folder and an empty one both give a valid empty array.
  EXPECT_EQ(FileUtils::ListFiles("none"), "[]");
  fs::create_directories(Data("empty"));
  EXPECT_EQ(FileUtils::ListFiles("empty"), "[]");
  Put(Data("two/a.txt"), "a");
  // The name holds quotes and a backslash, which must be escaped for the result to parse.
  Put(Data("two/b \"q\"\\.txt"), "b");
  // The subfolder must not appear in the result, since only files are listed.
  fs::create_directories(Data("two/sub"));
  auto names = nlohmann::json::parse(FileUtils::ListFiles("two")).get<std::vector<std::string>>();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b \"q\"\\.txt"}));
}

TEST_F(FileUtilsTest, CdnPathsAreEncodedUrls) {
  vorn::VornConf::Instance().SetCdnUrl("https://cdn.example/res/");
  // The second argument is joined to the path with a dot.
  EXPECT_EQ(FileUtils::GetCdnResPath("ui/main", "0a1b"), "https://cdn.example/res/ui/main.0a1b");
  // Space, "#", "?" and "%" are escaped while "/" still separates folders; left as it is, "#" or
  // "?" would end the URL's path early.
  EXPECT_EQ(FileUtils::GetCdnResPath("ui/my file#1?%", "ff"), "https://cdn.example/res/ui/my%20file%231%3F%25.ff");
  // Each byte of a UTF-8 character is escaped separately, so one letter becomes two groups.
  EXPECT_EQ(FileUtils::GetCdnResPath("ui/\xC3\xA9", "ff"), "https://cdn.example/res/ui/%C3%A9.ff");
}

TEST_F(FileUtilsTest, FolderTreesAndListings) {
  Put(Res("tree/a.txt"), "a");
  Put(Res("tree/sub/b.txt"), "b");
  EXPECT_TRUE(FileUtils::CopyRes2FileDirectory("tree", "copy"));
  EXPECT_EQ(vorn_test::TempDir::Read(Data("copy/sub/b.txt")), "b");
  EXPECT_FALSE(FileUtils::CopyRes2FileDirectory("no-tree", "copy"));
  // The full listing goes into subfolders and finds both files; the top ones below count a.txt and
  // sub alone.
  EXPECT_EQ(FileUtils::GetResFullFilePaths("tree")->size(), 2u);
  EXPECT_EQ(FileUtils::GetResTopFilePaths("tree")->size(), 1u);
  EXPECT_EQ(FileUtils::GetResTopDirPaths("tree")->size(), 1u);
  // A missing folder gives no value, which callers can tell from an empty list.
  EXPECT_FALSE(FileUtils::GetResTopDirPaths("no-tree"));
  EXPECT_EQ(FileUtils::GetFiles(Res("tree").string(), "*.txt", 1).size(), 2u);
  // "?" stands for one character, here the dot in b.txt.
  EXPECT_EQ(FileUtils::GetFiles(Res("tree").string(), "b?txt", 1).size(), 1u);
  EXPECT_TRUE(FileUtils::GetFiles(Res("tree").string(), "*.png", 1).empty());
  EXPECT_TRUE(FileUtils::DeleteResDirectory("tree"));
  // The first call removed the folder, so the second has nothing to delete and says so.
  EXPECT_FALSE(FileUtils::DeleteResDirectory("tree"));
}

TEST_F(FileUtilsTest, RootWritesGoToTheWorkingFolder) {
  // The working folder belongs to the whole process, so it is saved here and put back before the
  // checks.
  const fs::path before = fs::current_path();
  fs::create_directories(dir / "work");
  fs::current_path(dir / "work");
  // A bare name has no parent folder to create, unlike nested/x.bin, whose folder does not exist
  // yet.
  FileUtils::WriteFile2Root("bare.txt", std::string_view("here"));
  EXPECT_TRUE(FileUtils::WriteFile2Root("nested/x.bin", vorn::Bytes{1, 2}));
  fs::current_path(before);
  EXPECT_EQ(vorn_test::TempDir::Read(dir / "work/bare.txt"), "here");
  EXPECT_TRUE(fs::exists(dir / "work/nested/x.bin"));
}

}  // namespace
