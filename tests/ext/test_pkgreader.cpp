#include "ext/pkgreader/brevanko.h"
#include "ext/pkgreader/package_reader.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

using ext::pkgreader::PackageReader;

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

std::filesystem::path MakeZip(const vorn_test::TempDir& dir) {
  const auto path = dir / "pkg.zip";
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  for (auto& [name, body] : kFiles) {
    zip_source_t* src = zip_source_buffer(z, body.data(), body.size(), 0);
    zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE);
  }
  zip_close(z);
  return path;
}

std::string ReadThroughC(const char* path, int32_t lua) {
  const uint32_t size = DllAUGetFileSize(path, lua);
  std::string out(size, '\0');
  if (size) DllAUGetFileContent(path, reinterpret_cast<uint8_t*>(out.data()), lua);
  return out;
}

class PackageReaderTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string error;
    const auto package = GetParam() ? MakeZip(dir) : MakeFolder(dir);
    ASSERT_TRUE(PackageReader::Instance().Serve(package, error)) << error;
  }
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
  EXPECT_EQ(DllAUIsFileExist("ui/login", 0), 0);
  // Missing and climbing names are simply missing.
  for (const char* bad : {"nothing.txt", "../pkg/config.json", "Lua/../../x", "/etc/passwd", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(DllAUIsFileExist(bad, 0), 0);
    EXPECT_EQ(DllAUGetFileSize(bad, 0), 0u);
  }
  char* status = DllAUGetLuaStatus();
  ASSERT_NE(status, nullptr);
  const std::string text = status;
  std::free(status);
  EXPECT_NE(text.find(GetParam() ? "zip" : "folder"), std::string::npos) << text;
  EXPECT_NE(text.find("2 Lua files"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(FolderAndZip, PackageReaderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Zip" : "Folder"; });

TEST(PackageReader, ABufferSizedForAnOlderFileIsNotOverrun) {
  vorn_test::TempDir dir;
  std::string error;
  ASSERT_TRUE(PackageReader::Instance().Serve(MakeFolder(dir), error));
  const uint32_t size = DllAUGetFileSize("config.json", 0);
  dir.Write("pkg/config.json", std::string(4096, 'x'));  // grows between the two calls
  std::string buffer(size, '\0');
  DllAUGetFileContent("config.json", reinterpret_cast<uint8_t*>(buffer.data()), 0);
  EXPECT_EQ(buffer, std::string(size, '\0'));
  // Without asking the size first, nothing is filled either.
  DllAUGetFileContent("Lua/main.lua", reinterpret_cast<uint8_t*>(buffer.data()), 0);
  EXPECT_EQ(buffer, std::string(size, '\0'));
  PackageReader::Instance().Stop();
}

TEST(PackageReader, ADamagedPackageIsRefusedAndTheOldOneStays) {
  vorn_test::TempDir dir;
  std::string error;
  ASSERT_TRUE(PackageReader::Instance().Serve(MakeFolder(dir), error));
  const auto zip = MakeZip(dir);
  std::string bytes = vorn_test::TempDir::Read(zip);
  dir.Write("truncated.zip", bytes.substr(0, bytes.size() / 2));
  EXPECT_FALSE(PackageReader::Instance().Serve(dir / "truncated.zip", error));
  EXPECT_NE(error.find("truncated.zip"), std::string::npos);
  EXPECT_FALSE(PackageReader::Instance().Serve(dir / "missing.zip", error));
  EXPECT_EQ(DllAUIsFileExist("config.json", 0), 1);
  PackageReader::Instance().Stop();
  EXPECT_EQ(DllAUIsFileExist("config.json", 0), 0);
}

}  // namespace
