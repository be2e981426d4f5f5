/*
 * Checks the package reader, which serves a folder or a zip through C functions and through its
 * own Read. A C caller asks for the size, allocates, then asks for the content, and many tests
 * change or damage the package around those steps. The reader is one process-wide instance: Serve
 * puts a package in place, a refused Serve leaves the earlier one, and Stop ends serving. Tests
 * therefore stop it when done, so that the next one does not see their package.
 */
#include "ext/pkgreader/brevanko.h"
#include "ext/pkgreader/package_reader.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "support/alloc_meter.h"
#include "support/hostile_zip.h"
#include "support/temp_dir.h"

namespace {

using ext::pkgreader::PackageReader;

// Both kinds of package are built from this map, and the two names under Lua/ are the "2 Lua
// files" expected in the status text. The binary body is given its length, 3 control bytes plus 6
// letters, because a plain literal would end at its leading NUL.
const std::map<std::string, std::string> kFiles = {
    {"config.json", "{\"a\":1}"},
    {"Bundles/Android/ui.bytes", std::string("\0\1\2bundle", 9)},
    {"Lua/main.lua", "print('main')"},
    {"Lua/ui/login.lua", "return {}"},
};

std::filesystem::path MakeFolder(const vorn_test::TempDir& dir) {
  for (auto& [name, body] : kFiles) dir.Write("pkg/" + name, body);
  return dir / "pkg";
}

// Writes pkg.zip beside the pkg folder, so one temp folder can hold both kinds of package at once.
std::filesystem::path MakeZip(const vorn_test::TempDir& dir) {
  const auto path = dir / "pkg.zip";
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  for (auto& [name, body] : kFiles) {
    // The last argument leaves ownership with the caller, and libzip reads the bytes only in
    // zip_close. They must outlive the loop, which kFiles does.
    zip_source_t* src = zip_source_buffer(z, body.data(), body.size(), 0);
    zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE);
  }
  zip_close(z);
  return path;
}

// Follows the two-step protocol of the C interface: size first, then a fill of exactly that many
// bytes. A failed fill gives a marker text, so it can't be mistaken for an empty file.
std::string ReadThroughC(const char* path, int32_t lua) {
  const uint32_t size = DllAUGetFileSize(path, lua);
  std::string out(size, '\0');
  if (!DllAUGetFileContent(path, reinterpret_cast<uint8_t*>(out.data()), lua)) return "<unreadable>";
  return out;
}

class PackageReaderTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    const auto package = GetParam() ? MakeZip(dir) : MakeFolder(dir);
    auto served = PackageReader::Instance().Serve(package);
    // The message after << is evaluated only when the assertion fails, so error() is not called on
    // a result that holds a value.
    ASSERT_TRUE(served.has_value()) << served.error();
  }
  // Runs before the fixture's members are destroyed, so the reader has let go of the package
  // before its temp folder goes.
  void TearDown() override { PackageReader::Instance().Stop(); }
  vorn_test::TempDir dir;
};

TEST_P(PackageReaderTest, ServesFilesAndLuaNames) {
  EXPECT_EQ(DllAUIsFileExist("config.json", 0), 1);
  EXPECT_EQ(ReadThroughC("config.json", 0), "{\"a\":1}");
  EXPECT_EQ(ReadThroughC("Bundles/Android/ui.bytes", 0), kFiles.at("Bundles/Android/ui.bytes"));
  // Lua mode: the loader's name, with or without the extension.
  EXPECT_EQ(ReadThroughC("ui/login", 1), "return {}");
  EXPECT_EQ(ReadThroughC("ui/login.lua", 1), "return {}");
  // Without Lua mode the name is taken from the package root and as written: neither the Lua/
  // folder nor the extension is added.
  EXPECT_EQ(DllAUIsFileExist("ui/login", 0), 0);
  // Missing and climbing names are simply missing.
  for (const char* bad : {"nothing.txt", "../pkg/config.json", "Lua/../../x", "/etc/passwd", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(DllAUIsFileExist(bad, 0), 0);
    EXPECT_EQ(DllAUGetFileSize(bad, 0), 0u);
  }
  char* status = DllAUGetLuaStatus();
  ASSERT_NE(status, nullptr);
  // The status text belongs to the caller, who must release it with free; it is copied first
  // because the checks come after that.
  const std::string text = status;
  std::free(status);
  EXPECT_NE(text.find(GetParam() ? "zip" : "folder"), std::string::npos) << text;
  EXPECT_NE(text.find("2 Lua files"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(FolderAndZip, PackageReaderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Zip" : "Folder"; });

TEST(PackageReader, ABufferSizedForAnOlderFileIsNotOverrun) {
  vorn_test::TempDir dir;
  ASSERT_TRUE(PackageReader::Instance().Serve(MakeFolder(dir)).has_value());
  // The content call takes no buffer length, so the reader can go only by the size it gave out
  // here: 7 bytes, against 4096 once the file has grown.
  const uint32_t size = DllAUGetFileSize("config.json", 0);
  dir.Write("pkg/config.json", std::string(4096, 'x'));  // grows between the two calls
  std::string buffer(size, '\0');
  EXPECT_EQ(DllAUGetFileContent("config.json", reinterpret_cast<uint8_t*>(buffer.data()), 0), 0);
  EXPECT_EQ(buffer, std::string(size, '\0'));
  // Without asking the size first, nothing is filled either.
  EXPECT_EQ(DllAUGetFileContent("Lua/main.lua", reinterpret_cast<uint8_t*>(buffer.data()), 0), 0);
  // Lua/main.lua holds 13 bytes and the buffer 7, so a fill would have shown here or run past the
  // end.
  EXPECT_EQ(buffer, std::string(size, '\0'));
  PackageReader::Instance().Stop();
}

TEST(PackageReader, ADamagedPackageIsRefusedAndTheOldOneStays) {
  vorn_test::TempDir dir;
  ASSERT_TRUE(PackageReader::Instance().Serve(MakeFolder(dir)).has_value());
  const auto zip = MakeZip(dir);
  std::string bytes = vorn_test::TempDir::Read(zip);
  // A zip keeps its directory at the end, so the first half alone has local entries but no list of
  // them.
  dir.Write("truncated.zip", bytes.substr(0, bytes.size() / 2));
  auto truncated = PackageReader::Instance().Serve(dir / "truncated.zip");
  EXPECT_FALSE(truncated.has_value());
  EXPECT_NE(truncated.error().find("truncated.zip"), std::string::npos);
  EXPECT_FALSE(PackageReader::Instance().Serve(dir / "missing.zip").has_value());
  // Still answered from the folder: neither refused Serve has replaced it.
  EXPECT_EQ(DllAUIsFileExist("config.json", 0), 1);
  PackageReader::Instance().Stop();
  EXPECT_EQ(DllAUIsFileExist("config.json", 0), 0);
}

}  // namespace

namespace {

// A zip package whose "f.bin" lies as each row says, served through the C
// interface as the phone's reader would be.
struct HostileRow {
  const char* what;
  // Changes the bytes of a finished zip in place, before it is written to disk and served.
  std::function<void(std::string&)> lie;
  const char* expected;  // part of the reader's reason
};

TEST(PackageReaderHostile, LyingEntriesAreNeverHandedOutAsData) {
  const std::string body = "hello world";
  // The first row declares 0xFFFFFFF0, which is 4294967280 in decimal, over the 11 bytes of "hello
  // world"; the expected reason quotes both numbers.
  const HostileRow rows[] = {
      {"stored entry claims 4 GiB", [](std::string& z) { vorn_test::SetDeclaredSize(z, "f.bin", 0xFFFFFFF0); },
       "claims 4294967280 bytes but stores 11"},
      {"bad checksum", [&](std::string& z) { vorn_test::CorruptFirst(z, body); }, "fails its checksum"},
      {"encrypted entry", [](std::string& z) { vorn_test::SetEncryptedFlag(z, "f.bin"); }, "is encrypted"},
  };
  for (const HostileRow& row : rows) {
    SCOPED_TRACE(row.what);
    vorn_test::TempDir dir;
    std::string zip = vorn_test::BuildZip({{"f.bin", body}, {"ok.txt", "ok"}});
    row.lie(zip);
    ASSERT_TRUE(PackageReader::Instance().Serve(dir.Write("pkg.zip", zip)).has_value());
    // Started after Serve, so the peak below covers only the reads of the entries and not the
    // opening of the package.
    vorn_test::AllocMeter meter;
    EXPECT_EQ(DllAUIsFileExist("f.bin", 0), 1) << "it is there, only unreadable";
    const uint32_t size = DllAUGetFileSize("f.bin", 0);
    // The size given out is bounded by what is really stored, so a caller who allocates by it
    // takes at most 11 bytes here, whatever the entry declares.
    EXPECT_LE(size, body.size());
    std::string buffer(size, '\0');
    EXPECT_EQ(DllAUGetFileContent("f.bin", reinterpret_cast<uint8_t*>(buffer.data()), 0), 0);
    auto read = PackageReader::Instance().Read("f.bin", false);
    ASSERT_FALSE(read.has_value());
    EXPECT_NE(read.error().find(row.expected), std::string::npos) << read.error();
    // The limit is 65536 bytes; an allocation by the declared size would go far beyond it.
    EXPECT_LT(meter.peak_above_start(), size_t{64} << 10);
    EXPECT_EQ(ReadThroughC("ok.txt", 0), "ok") << "the rest of the package is served";
  }
  PackageReader::Instance().Stop();
}

TEST(PackageReader, RefusedNamesAreToldWhole) {
  // The last name is 16 bytes long, 11 before the NUL and 4 after it. Its reason must show the NUL
  // as \0 and go on, where a C string would stop at config.json.
  const struct {
    std::string name;
    const char* expected;
  } rows[] = {
      {"", "path names no file"},
      {"/etc/passwd", "absolute path"},
      {"a/../../x", "path leaves its folder"},
      {"a\\b", "backslash or colon"},
      {"c:x", "backslash or colon"},
      {std::string("config.json\0../x", 16), "\"config.json\\0../x\": NUL in path"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expected);
    // Resolve is static and works on the name alone, so no package has to be served here.
    auto resolved = PackageReader::Resolve(row.name, false);
    ASSERT_FALSE(resolved.has_value());
    EXPECT_NE(resolved.error().find(row.expected), std::string::npos) << resolved.error();
  }
}

// Before, a folder served "./config.json" and "Lua//main.lua" where a zip
// did not, and followed a link to any file on the machine.
TEST_P(PackageReaderTest, BothKindsResolveANameTheSameWay) {
  // Dots and doubled slashes are resolved before the lookup. Lua/../config.json goes down one
  // folder and back up, ending inside the package, while a/../../x in the test above would end one
  // level outside and is refused.
  for (const char* name :
       {"./config.json", "Bundles//Android/ui.bytes", "Bundles/./Android/ui.bytes", "Lua/../config.json"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DllAUIsFileExist(name, 0), 1);
    EXPECT_NE(ReadThroughC(name, 0), "<unreadable>");
  }
  // The name is tidied to ui/login and then, as a Lua name, found as Lua/ui/login.lua.
  EXPECT_EQ(ReadThroughC("./ui//login", 1), "return {}");
  EXPECT_EQ(DllAUIsFileExist("../main", 1), 0) << "a Lua name stays under Lua/";
}

TEST(PackageReader, AFolderPackageNeverFollowsALinkOutOfItself) {
  vorn_test::TempDir dir;
  const auto secret = dir.Write("outside/secret.txt", "secret");
  const auto package = MakeFolder(dir);
  std::filesystem::create_symlink(secret, package / "leak.txt");
  // A link to a folder is a separate case: the last part of the name is then an ordinary file, and
  // only a folder on the way to it leads outside.
  std::filesystem::create_directory_symlink(dir / "outside", package / "Lua/out");
  ASSERT_TRUE(PackageReader::Instance().Serve(package).has_value());
  for (auto [name, lua] :
       {std::pair{"leak.txt", 0}, std::pair{"out/secret.txt", 1}, std::pair{"Lua/out/secret.txt", 0}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DllAUIsFileExist(name, lua), 0);
    EXPECT_EQ(DllAUGetFileSize(name, lua), 0u);
    EXPECT_FALSE(PackageReader::Instance().Read(name, lua != 0).has_value());
  }
  PackageReader::Instance().Stop();
}

TEST(PackageReader, AFolderFileThatChangedSizeFailsItsFill) {
  vorn_test::TempDir dir;
  ASSERT_TRUE(PackageReader::Instance().Serve(MakeFolder(dir)).has_value());
  // Asking for the size here records 7 bytes; the file then shrinks to 2, so the fill must fail
  // although the new content would fit.
  std::string buffer(DllAUGetFileSize("config.json", 0), '\0');
  dir.Write("pkg/config.json", "{}");  // shrinks: a fill would leave stale bytes
  EXPECT_EQ(DllAUGetFileContent("config.json", reinterpret_cast<uint8_t*>(buffer.data()), 0), 0);
  // Read takes no size from an earlier call and returns its own bytes, so it gives the file as it
  // is now.
  auto read = PackageReader::Instance().Read("config.json", false);
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(std::string(read->begin(), read->end()), "{}");
  PackageReader::Instance().Stop();
}

}  // namespace
