#include "core/apk_utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "core/file_utils.h"
#include "ext/pkgreader/package_reader.h"
#include "support/alloc_meter.h"
#include "support/hostile_zip.h"
#include "support/temp_dir.h"

namespace {

using vorn::ApkUtils;

class ApkUtilsTest : public ::testing::Test {
 protected:
  // Serves a zip package holding "f.bin" after `lie` patched it.
  void Serve(const std::function<void(std::string&)>& lie) {
    std::string zip = vorn_test::BuildZip({{"f.bin", kBody}, {"ok.txt", "ok"}, {"empty.txt", ""}});
    lie(zip);
    auto served = ext::pkgreader::PackageReader::Instance().Serve(dir.Write("pkg.zip", zip));
    ASSERT_TRUE(served.has_value()) << served.error();
  }
  ~ApkUtilsTest() override { ext::pkgreader::PackageReader::Instance().Stop(); }

  static constexpr const char* kBody = "hello world";
  vorn_test::TempDir dir;
};

TEST_F(ApkUtilsTest, ReadsAWholeFile) {
  Serve([](std::string&) {});
  auto bytes = ApkUtils::GetFileContent("f.bin", false);
  ASSERT_TRUE(bytes.has_value()) << bytes.error();
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), kBody);
  EXPECT_EQ(ApkUtils::GetFileSize("f.bin", false), 11u);
  // An empty file is a whole read of nothing, not a missing file.
  auto empty = ApkUtils::GetFileContent("empty.txt", false);
  ASSERT_TRUE(empty.has_value()) << empty.error();
  EXPECT_TRUE(empty->empty());
  auto missing = ApkUtils::GetFileContent("nothing.bin", false);
  ASSERT_FALSE(missing.has_value());
  EXPECT_NE(missing.error().find("no file \"nothing.bin\" in the package"), std::string::npos) << missing.error();
}

// Before, a 4 GiB declared size became a 4 GiB buffer, and a failed fill
// came back as that many zeros.
TEST_F(ApkUtilsTest, ADamagedFileIsAFailureNotData) {
  const struct {
    const char* what;
    std::function<void(std::string&)> lie;
  } rows[] = {
      {"claims 4 GiB", [](std::string& z) { vorn_test::SetDeclaredSize(z, "f.bin", 0xFFFFFFF0); }},
      {"bad checksum", [](std::string& z) { vorn_test::CorruptFirst(z, kBody); }},
      {"encrypted", [](std::string& z) { vorn_test::SetEncryptedFlag(z, "f.bin"); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Serve(row.lie);
    vorn_test::AllocMeter meter;
    auto bytes = ApkUtils::GetFileContent("f.bin", false);
    EXPECT_LT(meter.peak_above_start(), size_t{64} << 10);
    ASSERT_FALSE(bytes.has_value());
    EXPECT_NE(bytes.error().find("could not read \"f.bin\" whole"), std::string::npos) << bytes.error();
    // The file helpers raise it: a read of an existing file that fails.
    EXPECT_THROW(vorn::FileUtils::ReadFileBytesInApp("f.bin"), std::runtime_error);
    EXPECT_TRUE(vorn::FileUtils::ReadFileBytesInApp("missing.bin").empty());
  }
}

// The C interface would cut the name at its NUL and serve "ok.txt".
TEST_F(ApkUtilsTest, ANameWithANulIsRefusedNotCut) {
  Serve([](std::string&) {});
  const std::string name("ok.txt\0../f.bin", 15);
  EXPECT_FALSE(ApkUtils::IsFileExist(name, false));
  EXPECT_EQ(ApkUtils::GetFileSize(name, false), 0u);
  auto bytes = ApkUtils::GetFileContent(name, false);
  ASSERT_FALSE(bytes.has_value());
  EXPECT_NE(bytes.error().find("\"ok.txt\\0../f.bin\" holds a NUL"), std::string::npos) << bytes.error();
}

}  // namespace
