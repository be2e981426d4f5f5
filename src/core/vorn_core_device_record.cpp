#include "core/vorn_core_device_record.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include <fmt/format.h>

#include "core/vorn_utils.h"
#include "kiln/debug.h"
#include "kiln/engine.h"
#include "kiln/screen.h"
#include "kiln/system_info.h"

namespace vorn {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kBanner = "=============================== DEVICE INFO ===============================";
constexpr std::string_view kIdMember = "deviceUniqueIdentifier";

// The engine's texture-format numbers.
constexpr std::array<int, 6> kAstcFormats = {48, 49, 50, 51, 52, 53};
constexpr int kPvrtcRgb4 = 32;
constexpr int kPvrtcRgba4 = 33;

struct EnumName {
  int value;
  std::string_view name;
};

constexpr EnumName kBatteryStatus[] = {
    {0, "Unknown"}, {1, "Charging"}, {2, "Discharging"}, {3, "NotCharging"}, {4, "Full"}};
constexpr EnumName kDeviceType[] = {{0, "Unknown"}, {1, "Handheld"}, {2, "Console"}, {3, "Desktop"}};
constexpr EnumName kGraphicsDeviceType[] = {
    {2, "Direct3D11"}, {4, "Null"},        {8, "OpenGLES2"},   {11, "OpenGLES3"},
    {16, "Metal"},     {17, "OpenGLCore"}, {18, "Direct3D12"}, {21, "Vulkan"}};
constexpr EnumName kNpotSupport[] = {{0, "None"}, {1, "Restricted"}, {2, "Full"}};
constexpr EnumName kOsFamily[] = {{0, "Other"}, {1, "MacOSX"}, {2, "Windows"}, {3, "Linux"}};
constexpr EnumName kThreadingMode[] = {{0, "Direct"},
                                       {1, "SingleThreaded"},
                                       {2, "MultiThreaded"},
                                       {3, "LegacyJobified"},
                                       {4, "NativeGraphicsJobs"},
                                       {5, "NativeGraphicsJobsWithoutRenderThread"}};
constexpr EnumName kCopyTextureFlags[] = {
    {1, "Basic"}, {2, "Copy3D"}, {4, "DifferentTypes"}, {8, "TextureToRT"}, {16, "RTToTexture"}};
constexpr EnumName kHdrFlags[] = {{1, "Supported"}, {2, "RuntimeSwitchable"}, {4, "AutomaticTonemapping"}};

// A value the table does not name reads as its number, as the engine prints it.
template <size_t N>
std::string NameOf(const EnumName (&table)[N], int value) {
  for (const EnumName& entry : table)
    if (entry.value == value) return std::string(entry.name);
  return std::to_string(value);
}

// Flags read "A, B"; none set is "None"; bits no name covers leave the number.
template <size_t N>
std::string FlagNames(const EnumName (&table)[N], int value) {
  if (value == 0) return "None";
  std::string names;
  int named = 0;
  for (const EnumName& entry : table) {
    if ((value & entry.value) != entry.value) continue;
    if (!names.empty()) names += ", ";
    names += entry.name;
    named |= entry.value;
  }
  return named == value ? names : std::to_string(value);
}

}  // namespace

bool SupportsAllAstc(const kiln::SystemInfo& info) {
  for (int format : kAstcFormats)
    if (!info.SupportsTextureFormat(format)) return false;
  return true;
}

Json BuildDeviceRecord(const kiln::SystemInfo& s, const kiln::Screen& screen) {
  Json r = Json::object();
  r["batteryLevel"] = s.batteryLevel;
  r["batteryStatus"] = NameOf(kBatteryStatus, s.batteryStatus);
  r["constantBufferOffsetAlignment"] = s.constantBufferOffsetAlignment;
  r["copyTextureSupport"] = FlagNames(kCopyTextureFlags, s.copyTextureSupport);
  r["deviceModel"] = s.deviceModel;
  r["deviceName"] = s.deviceName;
  r["deviceType"] = NameOf(kDeviceType, s.deviceType);
  r["deviceUniqueIdentifier"] = s.deviceUniqueIdentifier;
  r["graphicsDeviceID"] = s.graphicsDeviceID;
  r["graphicsDeviceName"] = s.graphicsDeviceName;
  r["graphicsDeviceType"] = NameOf(kGraphicsDeviceType, s.graphicsDeviceType);
  r["graphicsDeviceVendor"] = s.graphicsDeviceVendor;
  r["graphicsDeviceVendorID"] = s.graphicsDeviceVendorID;
  r["graphicsDeviceVersion"] = s.graphicsDeviceVersion;
  r["graphicsMemorySize"] = s.graphicsMemorySize;
  r["graphicsMultiThreaded"] = s.graphicsMultiThreaded;
  r["graphicsShaderLevel"] = s.graphicsShaderLevel;
  r["graphicsUVStartsAtTop"] = s.graphicsUVStartsAtTop;
  r["hasDynamicUniformArrayIndexingInFragmentShaders"] = s.hasDynamicUniformArrayIndexingInFragmentShaders;
  r["hasHiddenSurfaceRemovalOnGPU"] = s.hasHiddenSurfaceRemovalOnGPU;
  r["hasMipMaxLevel"] = s.hasMipMaxLevel;
  r["hdrDisplaySupportFlags"] = FlagNames(kHdrFlags, s.hdrDisplaySupportFlags);
  r["maxComputeBufferInputsCompute"] = s.maxComputeBufferInputsCompute;
  r["maxComputeBufferInputsDomain"] = s.maxComputeBufferInputsDomain;
  r["maxComputeBufferInputsFragment"] = s.maxComputeBufferInputsFragment;
  r["maxComputeBufferInputsGeometry"] = s.maxComputeBufferInputsGeometry;
  r["maxComputeBufferInputsHull"] = s.maxComputeBufferInputsHull;
  r["maxComputeBufferInputsVertex"] = s.maxComputeBufferInputsVertex;
  r["maxComputeWorkGroupSize"] = s.maxComputeWorkGroupSize;
  r["maxComputeWorkGroupSizeX"] = s.maxComputeWorkGroupSizeX;
  r["maxComputeWorkGroupSizeY"] = s.maxComputeWorkGroupSizeY;
  r["maxComputeWorkGroupSizeZ"] = s.maxComputeWorkGroupSizeZ;
  r["maxCubemapSize"] = s.maxCubemapSize;
  r["maxTextureSize"] = s.maxTextureSize;
  r["npotSupport"] = NameOf(kNpotSupport, s.npotSupport);
  r["operatingSystem"] = s.operatingSystem;
  r["operatingSystemFamily"] = NameOf(kOsFamily, s.operatingSystemFamily);
  r["processorCount"] = s.processorCount;
  r["processorFrequency"] = s.processorFrequency;
  r["processorType"] = s.processorType;
  r["renderingThreadingMode"] = NameOf(kThreadingMode, s.renderingThreadingMode);
  r["supportedRandomWriteTargetCount"] = s.supportedRandomWriteTargetCount;
  r["supportedRenderTargetCount"] = s.supportedRenderTargetCount;
  r["supports2DArrayTextures"] = s.supports2DArrayTextures;
  r["supports32bitsIndexBuffer"] = s.supports32bitsIndexBuffer;
  r["supports3DRenderTextures"] = s.supports3DRenderTextures;
  r["supports3DTextures"] = s.supports3DTextures;
  r["supportsAccelerometer"] = s.supportsAccelerometer;
  r["supportsAsyncCompute"] = s.supportsAsyncCompute;
  r["supportsAsyncGPUReadback"] = s.supportsAsyncGPUReadback;
  r["supportsAudio"] = s.supportsAudio;
  r["supportsCompressed3DTextures"] = s.supportsCompressed3DTextures;
  r["supportsComputeShaders"] = s.supportsComputeShaders;
  r["supportsConservativeRaster"] = s.supportsConservativeRaster;
  r["supportsCubemapArrayTextures"] = s.supportsCubemapArrayTextures;
  r["supportsGeometryShaders"] = s.supportsGeometryShaders;
  r["supportsGpuRecorder"] = s.supportsGpuRecorder;
  r["supportsGraphicsFence"] = s.supportsGraphicsFence;
  r["supportsGyroscope"] = s.supportsGyroscope;
  r["supportsHardwareQuadTopology"] = s.supportsHardwareQuadTopology;
  r["supportsInstancing"] = s.supportsInstancing;
  r["supportsLocationService"] = s.supportsLocationService;
  r["supportsMipStreaming"] = s.supportsMipStreaming;
  r["supportsMotionVectors"] = s.supportsMotionVectors;
  r["supportsMultisampleAutoResolve"] = s.supportsMultisampleAutoResolve;
  r["supportsMultisampled2DArrayTextures"] = s.supportsMultisampled2DArrayTextures;
  r["supportsMultisampledTextures"] = s.supportsMultisampledTextures;
  r["supportsMultiview"] = s.supportsMultiview;
  r["supportsRawShadowDepthSampling"] = s.supportsRawShadowDepthSampling;
  r["supportsRayTracing"] = s.supportsRayTracing;
  r["supportsRenderTargetArrayIndexFromVertexShader"] = s.supportsRenderTargetArrayIndexFromVertexShader;
  r["supportsSeparatedRenderTargetsBlend"] = s.supportsSeparatedRenderTargetsBlend;
  r["supportsSetConstantBuffer"] = s.supportsSetConstantBuffer;
  r["supportsShadows"] = s.supportsShadows;
  r["supportsSparseTextures"] = s.supportsSparseTextures;
  r["supportsStoreAndResolveAction"] = s.supportsStoreAndResolveAction;
  r["supportsTessellationShaders"] = s.supportsTessellationShaders;
  r["supportsTextureWrapMirrorOnce"] = s.supportsTextureWrapMirrorOnce;
  r["supportsVibration"] = s.supportsVibration;
  r["systemMemorySize"] = s.systemMemorySize;
  r["unsupportedIdentifier"] = "n/a";
  r["usesLoadStoreActions"] = s.usesLoadStoreActions;
  r["usesReversedZBuffer"] = s.usesReversedZBuffer;
  r["supportsAstc"] = SupportsAllAstc(s);
  r["supportsPvrtc"] = s.SupportsTextureFormat(kPvrtcRgb4) && s.SupportsTextureFormat(kPvrtcRgba4);
  r["screenWidth"] = screen.width;
  r["screenHeight"] = screen.height;
  r["screenDpi"] = screen.dpi;
  return r;
}

std::string MaskIdentifier(std::string_view id) {
  constexpr size_t kShown = 4;
  std::string masked(id);
  const size_t hidden = masked.size() > kShown ? masked.size() - kShown : masked.size();
  std::fill(masked.begin(), masked.begin() + static_cast<std::ptrdiff_t>(hidden), '*');
  return masked;
}

namespace {

std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string WithMaskedIdentifier(const Json& record, const std::string& text, std::string_view id) {
  const std::string value = Dump(Json(id));
  const std::string masked_value = Dump(Json(MaskIdentifier(id)));
  // A quote inside a dumped string is always escaped, so '"' right after ','
  // or '{' starts a member name: the first such match is the member itself.
  const std::string name = fmt::format("\"{}\":", kIdMember);
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    if (at == 0 || (text[at - 1] != ',' && text[at - 1] != '{')) continue;
    const size_t value_at = at + name.size();
    if (text.compare(value_at, value.size(), value) != 0) break;
    std::string masked = text;
    masked.replace(value_at, value.size(), masked_value);
    return masked;
  }
  Json masked = record;
  masked[kIdMember] = MaskIdentifier(id);
  return Dump(masked);
}

void RecordDeviceInfo() {
  kiln::Engine& engine = kiln::CurrentEngine();
  auto& debug = engine.debug();
  debug.Log(std::string(kBanner));
  const Json record = BuildDeviceRecord(engine.systemInfo(), engine.screen());
  // One dump serves both: the log's copy differs only in the identifier.
  const std::string text = Dump(record);
  debug.Log(WithMaskedIdentifier(record, text, engine.systemInfo().deviceUniqueIdentifier));
  debug.Log(std::string(kBanner));
  VornUtils::SetDeviceInfo(text);
}

}  // namespace vorn
