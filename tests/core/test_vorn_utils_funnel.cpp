#include "core/vorn_utils.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vorn_utils_fixture.h"

namespace vorn_test {
namespace {

using vorn::VornUtils;

class VornUtilsFunnel : public VornUtilsFixture {
 protected:
  VornUtilsFunnel() { RecordFunnel(); }
};

TEST_F(VornUtilsFunnel, SimpleAndFullFormsOnAFirstStart) {
  ASSERT_TRUE(VornUtils::IsFirstStart());
  VornUtils::LogGameLoginEvent("VornApp.Start", -14, "1.2.3", true);
  VornUtils::LogGameLoginEvent("VornApp.Run", 1, "1.2.3", false);
  VornUtils::LogGameLoginEvent("UISplash", 2, "1.2.3", false);
  ASSERT_EQ(stages.size(), 3u);
  EXPECT_EQ(stages[0].text, "VornApp.Start");
  EXPECT_EQ(stages[0].stage, -14);
  EXPECT_EQ(stages[0].version, "1.2.3");
  const auto full = nlohmann::ordered_json::parse(stages[2].text);
  std::vector<std::string> keys;
  for (const auto& item : full.items()) keys.push_back(item.key());
  const std::vector<std::string> expected = {
      "operatingSystem", "processorCount", "processorFrequency", "processorType", "systemMemorySize",
      "graphicsDeviceName", "graphicsDeviceVersion", "graphicsMemorySize", "maxTextureSize",
      "graphicsShaderLevel", "supportsComputeShaders", "platform", "dpi", "stageDesc"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(full["stageDesc"], "UISplash");  // replaced on each full event
}

TEST_F(VornUtilsFunnel, NothingIsSentOnceAVersionIsStored) {
  engine.prefs().SetString("__version__", "1.2.3");
  EXPECT_FALSE(VornUtils::IsFirstStart());
  for (int stage : {-15, -14, 1, 5, 400, 404}) VornUtils::LogGameLoginEvent("x", stage, "1.2.3", stage < 0);
  EXPECT_TRUE(stages.empty());
}

}  // namespace
}  // namespace vorn_test
