// Device numbers, the opening A/B test and the platform and device queries.

#include <cmath>
#include <cstring>
#include <string>

#include "core/vorn_conf.h"
#include "core/vorn_core_cache.h"
#include "core/vorn_def.h"
#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "kiln/engine.h"
#include "kiln/render_texture.h"

namespace vorn {
namespace {

using vorn_utils_detail::Bridge;
using vorn_utils_detail::CurrentEngine;
using vorn_utils_detail::State;

constexpr double kPadDiagonalInches = 7.0;
constexpr std::string_view kPlayGamesOnPCMethod = "isGooglePlayGamesOnPC";

std::string DeviceID() { return Bridge().GetDeviceID(); }

}  // namespace

int32_t VornUtils::GetDeviceID2Int() {
  auto& cache = VornCoreCache::Instance();
  if (cache.DeviceID2Int != 0) return cache.DeviceID2Int;
  const std::string hex = CalcMD5(DeviceID());
  uint8_t bytes[4] = {};
  for (int i = 0; i < 4 && hex.size() >= 8; ++i) {
    bytes[i] = static_cast<uint8_t>(std::stoi(hex.substr(static_cast<size_t>(i) * 2, 2), nullptr, 16));
  }
  const uint32_t little = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                          (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  int32_t value;
  std::memcpy(&value, &little, sizeof value);
  cache.DeviceID2Int = value;
  return value;
}

int64_t VornUtils::GetDeviceID2Long() {
  auto& cache = VornCoreCache::Instance();
  if (cache.DeviceID2Long != 0) return cache.DeviceID2Long;
  const std::string hex = CalcMD5(DeviceID());
  const auto& digits = VornDef::Char2Num();
  int64_t value = 0;
  for (size_t i = 0; i < 8 && i < hex.size(); ++i) {
    auto digit = digits.find(hex[i]);
    value = value * 16 + (digit == digits.end() ? 0 : digit->second);
  }
  cache.DeviceID2Long = value;
  return value;
}

bool VornUtils::IsInOpeningAB() {
  const int64_t n = GetDeviceID2Long();
  const VornConf& conf = VornConf::Instance();
  const int64_t m = conf.Num;
  int64_t r;
  if (m == 0) r = n;
  else if (m == -1) r = 0;
  else r = n % m;
  return r == 0 && conf.Tag == "e";
}

std::string VornUtils::GetArch() { return Is64Bit() ? "arm64" : "arm"; }
bool VornUtils::Is32Bit() { return sizeof(void*) == 4; }
bool VornUtils::Is64Bit() { return sizeof(void*) == 8; }

bool VornUtils::IsPad() {
  const auto& screen = CurrentEngine().screen();
  if (!(screen.dpi > 0)) return false;
  const double diagonal = std::hypot(static_cast<double>(screen.width), static_cast<double>(screen.height));
  return diagonal / screen.dpi >= kPadDiagonalInches;
}

bool VornUtils::IsSupportARGB32() {
  return CurrentEngine().systemInfo().SupportsRenderTextureFormat(static_cast<int>(kiln::RenderTextureFormat::ARGB32));
}

bool VornUtils::IsGooglePlayGamesOnPC() {
  auto& state = State();
  if (state.play_games_on_pc) return *state.play_games_on_pc;
  if (!Bridge().Ready()) return false;  // asked again once the bridge exists
  state.play_games_on_pc = Bridge().CallAndroidSDKResultFunc(std::string(kPlayGamesOnPCMethod), "") == "1";
  return *state.play_games_on_pc;
}

bool VornUtils::IsGooglePlayGamesLogin() {
  const std::string id = VornDef::PkgName();
  return id != "com.hollowpine.kvxdrelm" && id != "com.hollowpine.drelmsagaepic";
}

void VornUtils::QuitGame() { Bridge().QuitGame(); }

void VornUtils::SetChildCameraActive(std::string_view tag, bool active) {
  kiln::Engine& engine = CurrentEngine();
  kiln::GameObject* holder = engine.FindWithTag(tag);
  if (!holder) return;
  auto* camera = dynamic_cast<kiln::Behaviour*>(holder->GetComponentInChildren("Camera"));
  if (camera) camera->set_enabled(active);
}

// --- service URLs -------------------------------------------------------------------

bool VornUtils::IsTest() { return VornConf::Instance().IsTest; }
std::string VornUtils::VersionCheckUrl() { return VornConf::Instance().VersionCheckUrl; }
std::string VornUtils::CdnUrl() { return VornConf::Instance().CdnUrl; }
std::string VornUtils::AvatarUrl() { return VornConf::Instance().AvatarUrl; }
std::string VornUtils::ChatResUrl() { return VornConf::Instance().ChatResUrl; }
std::string VornUtils::UploadUrl() { return VornConf::Instance().UploadUrl; }

void VornUtils::SetCdnUrl(std::string_view url, std::string_view domain) {
  VornConf& conf = VornConf::Instance();
  conf.SetCdnUrl(url);
  conf.SetResDomain(domain);
}

}  // namespace vorn
