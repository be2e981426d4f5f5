#include <optional>

#include <nlohmann/json.hpp>

#include "core/service_registry.h"
#include "core/stream_prefs.h"
#include "core/vorn_utils.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

constexpr std::string_view kVersionKey = "__version__";

struct FunnelState {
  std::optional<bool> first_start;
  std::optional<nlohmann::ordered_json> summary;
};

using kiln::CurrentEngine;

FunnelState& State() { return CurrentEngine().instances().GetOrCreate<FunnelState>(); }

// The store, falling back to the engine's preferences.
std::string StoredVersion() {
  try {
    return StreamPrefs::Instance().GetString(kVersionKey, "", true);
  } catch (const StreamPrefsTypeError&) {
    return "?";  // a value of another type is still a stored version
  }
}

std::string_view PlatformName(kiln::RuntimePlatform platform) {
  switch (platform) {
    case kiln::RuntimePlatform::OSXEditor: return "OSXEditor";
    case kiln::RuntimePlatform::OSXPlayer: return "OSXPlayer";
    case kiln::RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case kiln::RuntimePlatform::WindowsEditor: return "WindowsEditor";
    case kiln::RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case kiln::RuntimePlatform::Android: return "Android";
    case kiln::RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
  }
  return "Unknown";
}

nlohmann::ordered_json MakeSummary(kiln::Engine& engine) {
  const auto& info = engine.systemInfo();
  nlohmann::ordered_json summary;
  summary["operatingSystem"] = info.operatingSystem;
  summary["processorCount"] = info.processorCount;
  summary["processorFrequency"] = info.processorFrequency;
  summary["processorType"] = info.processorType;
  summary["systemMemorySize"] = info.systemMemorySize;
  summary["graphicsDeviceName"] = info.graphicsDeviceName;
  summary["graphicsDeviceVersion"] = info.graphicsDeviceVersion;
  summary["graphicsMemorySize"] = info.graphicsMemorySize;
  summary["maxTextureSize"] = info.maxTextureSize;
  summary["graphicsShaderLevel"] = info.graphicsShaderLevel;
  summary["supportsComputeShaders"] = info.supportsComputeShaders ? 1 : 0;
  summary["platform"] = PlatformName(engine.application().platform());
  summary["dpi"] = engine.screen().dpi;
  return summary;
}

}  // namespace

bool VornUtils::IsFirstStart() {
  auto& state = State();
  if (!state.first_start) state.first_start = StoredVersion().empty();
  return *state.first_start;
}

std::string VornUtils::DeviceSummaryWith(std::string_view desc) {
  auto& state = State();
  if (!state.summary) state.summary = MakeSummary(CurrentEngine());
  (*state.summary)["stageDesc"] = std::string(desc);
  return state.summary->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void VornUtils::LogGameLoginEvent(std::string_view desc, int stageId, std::string_view appV,
                                  bool simple) {
  if (!IsFirstStart()) return;
  std::string text = simple ? std::string(desc) : DeviceSummaryWith(desc);
  CurrentEngine().debug().Log(text);
  ServiceRegistry::Instance().bridge().LogGameLoginEvent(text, stageId, std::string(appV));
}

}  // namespace vorn
