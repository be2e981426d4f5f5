#include "core/vorn_core_device_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/vorn_utils.h"
#include "kiln/engine.h"
#include "support/log_capture.h"

namespace {

using nlohmann::ordered_json;

// The order scripts and log readers rely on.
const std::vector<std::string> kMembers = {
    "batteryLevel", "batteryStatus", "constantBufferOffsetAlignment", "copyTextureSupport", "deviceModel",
    "deviceName", "deviceType", "deviceUniqueIdentifier", "graphicsDeviceID", "graphicsDeviceName",
    "graphicsDeviceType", "graphicsDeviceVendor", "graphicsDeviceVendorID", "graphicsDeviceVersion",
    "graphicsMemorySize", "graphicsMultiThreaded", "graphicsShaderLevel", "graphicsUVStartsAtTop",
    "hasDynamicUniformArrayIndexingInFragmentShaders", "hasHiddenSurfaceRemovalOnGPU", "hasMipMaxLevel",
    "hdrDisplaySupportFlags", "maxComputeBufferInputsCompute", "maxComputeBufferInputsDomain",
    "maxComputeBufferInputsFragment", "maxComputeBufferInputsGeometry", "maxComputeBufferInputsHull",
    "maxComputeBufferInputsVertex", "maxComputeWorkGroupSize", "maxComputeWorkGroupSizeX",
    "maxComputeWorkGroupSizeY", "maxComputeWorkGroupSizeZ", "maxCubemapSize", "maxTextureSize", "npotSupport",
    "operatingSystem", "operatingSystemFamily", "processorCount", "processorFrequency", "processorType",
    "renderingThreadingMode", "supportedRandomWriteTargetCount", "supportedRenderTargetCount",
    "supports2DArrayTextures", "supports32bitsIndexBuffer", "supports3DRenderTextures", "supports3DTextures",
    "supportsAccelerometer", "supportsAsyncCompute", "supportsAsyncGPUReadback", "supportsAudio",
    "supportsCompressed3DTextures", "supportsComputeShaders", "supportsConservativeRaster",
    "supportsCubemapArrayTextures", "supportsGeometryShaders", "supportsGpuRecorder", "supportsGraphicsFence",
    "supportsGyroscope", "supportsHardwareQuadTopology", "supportsInstancing", "supportsLocationService",
    "supportsMipStreaming", "supportsMotionVectors", "supportsMultisampleAutoResolve",
    "supportsMultisampled2DArrayTextures", "supportsMultisampledTextures", "supportsMultiview",
    "supportsRawShadowDepthSampling", "supportsRayTracing", "supportsRenderTargetArrayIndexFromVertexShader",
    "supportsSeparatedRenderTargetsBlend", "supportsSetConstantBuffer", "supportsShadows",
    "supportsSparseTextures", "supportsStoreAndResolveAction", "supportsTessellationShaders",
    "supportsTextureWrapMirrorOnce", "supportsVibration", "systemMemorySize", "unsupportedIdentifier",
    "usesLoadStoreActions", "usesReversedZBuffer", "supportsAstc", "supportsPvrtc", "screenWidth", "screenHeight",
    "screenDpi"};

TEST(DeviceRecord, MembersInTheirOrder) {
  kiln::Engine engine;
  const ordered_json record = vorn::BuildDeviceRecord(engine.systemInfo(), engine.screen());
  std::vector<std::string> names;
  for (const auto& [name, value] : record.items()) names.push_back(name);
  EXPECT_EQ(names, kMembers);
}

TEST(DeviceRecord, ValuesKeepTheirKinds) {
  kiln::Engine engine;
  auto& info = engine.systemInfo();
  info.copyTextureSupport = 1 | 8;
  info.hdrDisplaySupportFlags = 0;
  info.graphicsDeviceType = 99;  // a value without a name
  info.supportsMultisampledTextures = 4;
  info.unsupportedTextureFormats = {50};  // ASTC 6x6
  const ordered_json r = vorn::BuildDeviceRecord(info, engine.screen());
  EXPECT_TRUE(r["batteryLevel"].is_number_float());
  EXPECT_EQ(r["batteryStatus"], "Discharging");
  EXPECT_EQ(r["deviceType"], "Handheld");
  EXPECT_EQ(r["copyTextureSupport"], "Basic, TextureToRT");
  EXPECT_EQ(r["hdrDisplaySupportFlags"], "None");
  EXPECT_EQ(r["graphicsDeviceType"], "99");
  EXPECT_EQ(r["operatingSystemFamily"], "Other");
  EXPECT_EQ(r["supportsMultisampledTextures"], 4);
  EXPECT_EQ(r["graphicsMultiThreaded"], true);
  EXPECT_EQ(r["unsupportedIdentifier"], "n/a");
  EXPECT_EQ(r["supportsAstc"], false);
  EXPECT_EQ(r["supportsPvrtc"], true);
  EXPECT_EQ(r["screenWidth"], 1920);
  EXPECT_FALSE(vorn::SupportsAllAstc(info));
  info.unsupportedTextureFormats.clear();
  EXPECT_TRUE(vorn::SupportsAllAstc(info));
}

TEST(DeviceRecord, MaskShowsOnlyTheLastFour) {
  struct Case {
    std::string id, masked;
  } cases[] = {{"", ""}, {"abc", "***"}, {"abcd", "****"}, {"abcdef123", "*****f123"}};
  for (const auto& c : cases) EXPECT_EQ(vorn::MaskIdentifier(c.id), c.masked) << c.id;
}

// The scripts get the identifier; the log, which ends up in log files and
// uploads, never does.
TEST(DeviceRecord, LogIsMaskedAndScriptsGetTheWholeRecord) {
  kiln::Engine engine;
  engine.MakeCurrent();
  engine.systemInfo().deviceUniqueIdentifier = "secret-device-id-9876";
  vorn_test::LogCapture log(engine);
  vorn::RecordDeviceInfo();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "=============================== DEVICE INFO ===============================");
  EXPECT_EQ(log[2], log[0]);
  EXPECT_EQ(log[1].find("secret"), std::string::npos);
  EXPECT_NE(log[1].find("\"*****************9876\""), std::string::npos);
  const auto scripts = ordered_json::parse(vorn::VornUtils::DeviceInfo());
  EXPECT_EQ(scripts["deviceUniqueIdentifier"], "secret-device-id-9876");
  EXPECT_EQ(scripts.size(), kMembers.size());
}

// The log's copy is spliced from the scripts' dump; it must read exactly as
// dumping the record with the masked identifier, whatever the device reports
// (quotes, escapes, bytes that are not UTF-8, the member's own name).
TEST(DeviceRecord, MaskedLogCopyIsTheMaskedRecordsDump) {
  const auto dump = [](const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); };
  const std::string injected = R"(x","deviceUniqueIdentifier":"x)";
  struct Case {
    std::string id, model, name;
  } cases[] = {
      {"secret-device-id-9876", "Pixel", "phone"},
      {"", "Pixel", "phone"},
      {"ab", "Pixel", "phone"},
      {"quote\"in\"the\"middle", "Pixel", "phone"},
      {"back\\slash\\", "Pixel", "phone"},
      {"ends with a backslash\\", "ends\\", "\\"},
      {std::string("nul\0and\x01" "control\n", 16), "Pixel", "phone"},
      {"\xff\xfe not utf-8 \xc3", "Pixel", "phone"},
      {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac", "Pixel", "phone"},
      {injected, injected, injected},
      {"deviceUniqueIdentifier", R"(,"deviceUniqueIdentifier":)", R"({"deviceUniqueIdentifier":"deviceUniqueIdentifier")"},
      {std::string(5000, 'z'), "Pixel", "phone"},
  };
  for (const auto& c : cases) {
    kiln::Engine engine;
    engine.MakeCurrent();
    auto& info = engine.systemInfo();
    info.deviceUniqueIdentifier = c.id;
    info.deviceModel = c.model;
    info.deviceName = c.name;
    const ordered_json record = vorn::BuildDeviceRecord(info, engine.screen());
    ordered_json masked = record;
    masked["deviceUniqueIdentifier"] = vorn::MaskIdentifier(c.id);
    EXPECT_EQ(vorn::WithMaskedIdentifier(record, dump(record), c.id), dump(masked)) << c.id;

    vorn_test::LogCapture log(engine);
    vorn::RecordDeviceInfo();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], dump(masked)) << c.id;
    EXPECT_EQ(vorn::VornUtils::DeviceInfo(), dump(record)) << c.id;
  }
}

// Whatever text it is given, a copy it cannot splice is dumped afresh.
TEST(DeviceRecord, MaskedCopyOfTextWithoutTheMemberIsDumpedAfresh) {
  kiln::Engine engine;
  const ordered_json record = vorn::BuildDeviceRecord(engine.systemInfo(), engine.screen());
  ordered_json masked = record;
  const std::string id = engine.systemInfo().deviceUniqueIdentifier;
  masked["deviceUniqueIdentifier"] = vorn::MaskIdentifier(id);
  const std::string expected = masked.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  for (const std::string& text : {std::string(), std::string("{}"), std::string(R"({"deviceUniqueIdentifier":1})"),
                                 std::string(R"({"a":"\"deviceUniqueIdentifier\":"})")}) {
    EXPECT_EQ(vorn::WithMaskedIdentifier(record, text, id), expected) << text;
  }
}

}  // namespace
