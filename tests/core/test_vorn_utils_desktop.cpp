#include "core/vorn_utils.h"

#include <string>
#include <vector>

#include "kiln/assets/material.h"
#include "vorn_utils_fixture.h"

namespace vorn_test {
namespace {

using vorn::VornUtils;

class VornUtilsDesktop : public VornUtilsFixture {};

TEST_F(VornUtilsDesktop, TheDialogRecord) {
  engine.application().streamingAssetsPath = "/app/StreamingAssets";
  const vorn::OpenFileName ofn = VornUtils::OpenFileRecord();
  EXPECT_EQ(ofn.title, "Open Project");
  EXPECT_EQ(ofn.filter, std::string("(*.jpg*.png)\0*.jpg;*.png", 24));
  EXPECT_EQ(ofn.initialDir, "\\app\\StreamingAssets");
  EXPECT_EQ(ofn.maxFile, 1024);
  EXPECT_EQ(ofn.file.size(), 1024u);
  EXPECT_EQ(ofn.maxFileTitle, 64);
  EXPECT_EQ(ofn.defExt, "JPG");
  EXPECT_EQ(ofn.flags, 8);
}

TEST_F(VornUtilsDesktop, TransfersGoToThePictureHelpers) {
  std::vector<std::string> calls;
  VornUtils::PutImageInPrsistent("/p/a.png");  // none set: logged, nothing done
  VornUtils::SetImageTransfer({[&](const std::string& p) { calls.push_back("up " + p); },
                               [&](const std::string& p, const std::string& n) { calls.push_back("down " + p + " " + n); }});
  VornUtils::PutImageInPrsistent("/p/a.png");
  VornUtils::DownloadPCFile("https://x/y.png", "y.png");
  VornUtils::OpenFileWin();  // no dialog on this platform: nothing chosen
  EXPECT_EQ(calls, (std::vector<std::string>{"up /p/a.png", "down https://x/y.png y.png"}));
}

TEST_F(VornUtilsDesktop, MaterialsByShaderName) {
  kiln::Material* material = VornUtils::CreateMaterialWithShader("Unlit/Transparent Colored");
  ASSERT_NE(material, nullptr);
  ASSERT_NE(material->shader(), nullptr);
  EXPECT_EQ(material->shader()->name(), "Unlit/Transparent Colored");
  EXPECT_EQ(VornUtils::CreateMaterialWithShader("No/Such"), nullptr);
}

}  // namespace
}  // namespace vorn_test
