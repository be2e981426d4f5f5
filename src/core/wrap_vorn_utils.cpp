#include "core/wrap_vorn_utils.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "ext/timeline/timeline.h"
#include "ext/tween/tween.h"
#include "kiln/assets/material.h"
#include "kiln/assets/mesh.h"
#include "kiln/assets/texture.h"
#include "kiln/engine.h"
#include "kiln/math/math.h"
#include "kiln/render_settings.h"
#include "kiln/rendering.h"
#include "lbind/lbind.h"
#include "quarl/event_delegate.h"
#include "quarl/ui_button.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_texture.h"
#include "quarl/ui_widget.h"

namespace vorn {
namespace {

using U = VornUtils;

// Texts from scripts arrive as strings; the utilities take views.
bool IsSupportLang(std::optional<std::string> lang) { return U::IsSupportLang(lang.value_or("")); }
std::string DoTranslate(std::vector<std::string> args) { return U::DoTranslate(args); }
int CompVersion(std::string a, std::string b) { return U::CompVersion(a, b); }
// Lua strings carry bytes, so one form serves texts and byte arrays.
std::string CalcMD5(std::string data) { return U::CalcMD5(std::string_view(data)); }
std::string CalcMD5ByPath(std::string path) { return U::CalcMD5ByPath(path); }
std::string EscapeDataString(std::optional<std::string> text) {
  if (!text) return {};
  return U::EscapeDataString(std::string_view(*text));
}
std::vector<uint8_t> Str2Byte(std::string text) { return U::Str2Byte(text); }
void LogGameLoginEvent(std::string desc, int32_t stageId, std::string appV, bool simple) {
  U::LogGameLoginEvent(desc, stageId, appV, simple);
}
void SetChildCameraActive(std::string tag, bool active) { U::SetChildCameraActive(tag, active); }
void SetCdnUrl(std::string url, std::string domain) { U::SetCdnUrl(url, domain); }
void BigDataRecord(kiln::GameObject* obj, int32_t type, int32_t actType, std::optional<std::string> other) {
  U::BigDataRecord(obj, type, actType, other.value_or(""));
}
void SetFallwatchPlayerID(std::string id) { U::SetFallwatchPlayerID(id); }
void SetFallwatchCustomKey(std::string key, std::string value) { U::SetFallwatchCustomKey(key, value); }
void SetFallwatchLog(std::string message) { U::SetFallwatchLog(message); }
void SetFallwatchLogException(std::string text) { U::SetFallwatchLogException(std::string_view(text)); }
bool UploadGameLogFile2(std::string urls, bool inGame, std::string playerID, std::string logPath,
                        std::optional<lbind::Delegate<void(std::string)>> callback) {
  U::UploadDone done;
  if (callback && !callback->empty()) done = [fn = *callback](const std::string& json) { fn(json); };
  return U::UploadGameLogFile2(urls, inGame, playerID, logPath, std::move(done));
}
void SetQuitCntValue(int32_t value) { U::SetQuitCntValue(value); }
int32_t AddEditorError(int32_t type, std::string errMsg, std::string playerId) {
  return U::AddEditorError(type, errMsg, playerId);
}
void GetLatestCrashLogTimeAndSize(lbind::Out<std::string> time, lbind::Out<std::string> size) {
  U::GetLatestCrashLogTimeAndSize(*time, *size);
}
void AddLocalResMd5(std::string path, std::string md5) { U::AddLocalResMd5(path, md5); }

kiln::GameObject* CreateGameObject(std::string name) { return U::CreateGameObject(name); }
kiln::GameObject* FindGameObject(std::string tag) { return U::FindGameObject(tag); }
kiln::Transform* FindChild(kiln::Transform* obj, std::string name) { return U::FindChild(obj, name); }
kiln::Transform* FindDeepChild(kiln::Transform* target, std::string name) { return U::FindDeepChild(target, name); }
std::string GetFullPath(kiln::GameObject* obj) { return U::GetFullPath(obj); }
std::string GetChildPath(kiln::GameObject* obj, std::string rootName) { return U::GetChildPath(obj, rootName); }

kiln::Material* CreateMaterialWithShader(std::string name) { return U::CreateMaterialWithShader(name); }
void PutImageInPrsistent(std::string path) { U::PutImageInPrsistent(path); }
void DownloadPCFile(std::string path, std::string name) { U::DownloadPCFile(path, name); }
kiln::Texture2D* CreateTexture2D(int32_t w, int32_t h) { return U::CreateTexture2D(w, h); }
kiln::Texture2D* CreateTexture2DWith(int32_t w, int32_t h, int32_t format, bool mip) {
  return U::CreateTexture2D(w, h, format, mip);
}
kiln::Texture2D* CreateTexture2DLinear(int32_t w, int32_t h, int32_t format, bool mip, bool linear) {
  return U::CreateTexture2D(w, h, format, mip, linear);
}
std::vector<uint8_t> EncodeToPNG(kiln::Texture2D* texture) { return U::EncodeToPNG(texture); }
kiln::Mesh* CreatePlane(float w, float h, float px, float pz, kiln::Rect uv, std::optional<kiln::Color> color) {
  return U::CreatePlane(w, h, px, pz, uv, color.value_or(kiln::Color::white));
}
void StartCreateMeshUVArray(int32_t length) { U::StartCreateMeshUVArray(length); }
void StartCreateMeshColorArray(int32_t length) { U::StartCreateMeshColorArray(length); }
void StartCreateMeshVerticesArray(int32_t length) { U::StartCreateMeshVerticesArray(length); }
float SmoothDamp1(float cur, float tar, float speed, float time, lbind::Out<float> speedOut) {
  const float value = U::SmoothDamp1(cur, tar, speed, time);
  speedOut = speed;
  return value;
}
kiln::Vector3 SmoothDamp3(kiln::Vector3 cur, kiln::Vector3 tar, kiln::Vector3 speed, float time,
                          lbind::Out<kiln::Vector3> speedOut) {
  const kiln::Vector3 value = U::SmoothDamp3(cur, tar, speed, time);
  speedOut = speed;
  return value;
}
bool SetMeshDatas(kiln::Mesh* mesh, std::vector<kiln::Vector3> vertices, std::vector<kiln::Vector2> uv,
                  std::optional<std::vector<kiln::Color>>, std::vector<int> triangles) {
  return U::SetMeshDatas(mesh, std::move(vertices), std::move(uv), std::move(triangles));
}
// A script's array is a table: element `index`, counted from 0 as the
// engine's arrays are, is the table's field index + 1.
template <class V>
void SetArrayElement(const lbind::TableRef& array, int32_t index, const V& value) {
  if (!array) throw std::invalid_argument("no array to set element " + std::to_string(index) + " of");
  vorn_utils_detail::CheckIndex(index, array.Length());
  array.Set(int64_t{index} + 1, value);
}
void SetArrayVector3Value(lbind::TableRef array, int32_t index, float x, float y, float z) {
  SetArrayElement(array, index, kiln::Vector3{x, y, z});
}
void SetArrayVector2Value(lbind::TableRef array, int32_t index, float x, float y) {
  SetArrayElement(array, index, kiln::Vector2{x, y});
}
void SetArrayColorValue(lbind::TableRef array, int32_t index, float r, float g, float b, float a) {
  SetArrayElement(array, index, kiln::Color{r, g, b, a});
}
kiln::Vector3 Tracing(kiln::Vector3 lineVector, kiln::Vector3 linePoint, lbind::Out<bool> hit) {
  return U::Tracing(lineVector, linePoint, *hit);
}
void GetInputMousePosition(lbind::Out<float> x, lbind::Out<float> y) { U::GetInputMousePosition(*x, *y); }
void GetInputTouchPosition(int32_t index, lbind::Out<float> x, lbind::Out<float> y) {
  U::GetInputTouchPosition(index, *x, *y);
}

void AddEventDelegate(std::shared_ptr<quarl::EventDelegateList> list, lbind::Delegate<void()> callback,
                      bool oneShot) {
  if (callback.empty()) return;
  U::AddEventDelegate(list.get(), [fn = std::move(callback)] { fn(); }, oneShot);
}
void SetUILabelArabic(quarl::UILabel* label, std::string types) { U::SetUILabelArabic(label, types); }
void AddUISliderDragFinish(quarl::UISlider* slider, lbind::Delegate<void()> luafunc) {
  if (luafunc.empty()) return;
  U::AddUISliderDragFinish(slider, [fn = std::move(luafunc)] { fn(); });
}
void SetTimelineBinding(ext::timeline::PlayableDirector* director, std::string name, kiln::GameObject* obj) {
  U::SetTimelineBinding(director, name, obj);
}
void SetTimelineControlTrackBinding(ext::timeline::PlayableDirector* director, std::string name, std::string clip,
                                    kiln::GameObject* obj) {
  U::SetTimelineControlTrackBinding(director, name, clip, obj);
}
void KillAllTweens(bool complete) { U::KillAllTweens(complete); }
void ClearCachedTweens() { U::ClearCachedTweens(); }

}  // namespace

void RegisterVornUtils(lbind::State& state) {
  lbind::Module global = state.Global();
  // Declared so the helpers can take and give them; members come from
  // their own registrars.
  global.Class<kiln::GameObject>("GameObject");
  global.Class<kiln::Transform>("Transform");
  global.Class<kiln::Mesh>("Mesh");
  global.Class<kiln::Material>("Material");
  global.Class<quarl::UILabel>("UILabel");
  global.Class<quarl::UISlider>("UISlider");
  global.Class<quarl::UISprite>("UISprite");
  global.Class<quarl::UITexture>("UITexture");
  global.Class<quarl::EventDelegateList>("EventDelegateList").ReadOnly<&quarl::EventDelegateList::size>("Count");
  global.Class<quarl::UIButton>("UIButton").ReadOnly<&quarl::UIButton::onClick>("onClick");
  global.Class<ext::timeline::PlayableDirector>("PlayableDirector");
  global.Class<ext::tween::Tween>("Tween");
  global.Class<ext::tween::Sequence>("Sequence").Base<ext::tween::Tween>();
  global.Class<kiln::Texture2D>("Texture2D");
  global.Class<kiln::MeshFilter>("MeshFilter");
  global.Class<kiln::Renderer>("Renderer");
  global.Class<kiln::MeshRenderer>("MeshRenderer").Base<kiln::Renderer>();
  global.Class<kiln::Camera>("Camera");
  global.Class<kiln::Volume>("Volume");
  if (!lbind::detail::FindClass(state, lbind::detail::TypeSlot<kiln::Vector3>())) lbind::RegisterValueTypes(global);
  global.Class<VornUtils>("VornUtils")
      .StaticReadOnly<&U::IsFirstStart>("IsFirstStart")
      .StaticReadOnly<&U::MaxInt>("MaxInt")
      .StaticProperty<&U::DeviceInfo, &U::SetDeviceInfo>("DeviceInfo")
      .StaticProperty<&U::FilterButtonBD, &U::SetFilterButtonBD>("FilterButtonBD")
      .StaticProperty<&U::CrashReporterInited, &U::SetCrashReporterInited>("CrashReporterInited")
      // language
      .Static<&U::GetGameLang>("GetGameLang")
      .Static<&U::GetSetLang>("GetSetLang")
      .Static<&U::GetGameLangCode>("GetGameLangCode")
      .Static<&U::GetTransLangCode>("GetTransLangCode")
      .Static<&IsSupportLang>("IsSupportLang")
      .Static<&U::IsSupportDeviceLang>("IsSupportDeviceLang")
      .Static<&U::IsArabicLang>("IsArabicLang")
      .Static<&U::IsKo>("IsKo")
      .Static<&DoTranslate>("DoTranslate")
      // device numbers
      .Static<&U::GetDeviceID2Int>("GetDeviceID2Int")
      .Static<&U::GetDeviceID2Long>("GetDeviceID2Long")
      .Static<&U::IsInOpeningAB>("IsInOpeningAB")
      // versions, hashing, text and time
      .Static<&CompVersion>("CompVersion")
      .Static<&CalcMD5>("CalcMD5")
      .Static<&CalcMD5ByPath>("CalcMD5ByPath")
      .Static<&EscapeDataString>("EscapeDataString")
      .Static<&Str2Byte>("Str2Byte")
      .Static<&U::TimeStamp>("TimeStamp")
      .Static<&U::GetNowTicks>("GetNowTicks")
      .Static<&U::IntPow>("IntPow")
      // platform and device
      .Static<&U::GetArch>("GetArch")
      .Static<&U::Is32Bit>("Is32Bit")
      .Static<&U::Is64Bit>("Is64Bit")
      .Static<&U::IsIPhoneX>("IsIPhoneX")
      .Static<&U::IsPad>("IsPad")
      .Static<&U::IsSupportARGB32>("IsSupportARGB32")
      .Static<&U::IsSupportARGBHalf>("IsSupportARGBHalf")
      .Static<&U::IsGooglePlayGamesOnPC>("IsGooglePlayGamesOnPC")
      .Static<&U::IsGooglePlayGamesLogin>("IsGooglePlayGamesLogin")
      .Static<&U::QuitGame>("QuitGame")
      .Static<&U::MonoGC>("MonoGC")
      .Static<&SetChildCameraActive>("SetChildCameraActive")
      .Static<&LogGameLoginEvent>("LogGameLoginEvent")
      // service URLs
      .Static<&U::IsTest>("IsTest")
      .Static<&U::VersionCheckUrl>("VersionCheckUrl")
      .Static<&U::CdnUrl>("CdnUrl")
      .Static<&U::AvatarUrl>("AvatarUrl")
      .Static<&U::ChatResUrl>("ChatResUrl")
      .Static<&U::UploadUrl>("UploadUrl")
      .Static<&SetCdnUrl>("SetCdnUrl")
      // records, crash reporter, upload
      .Static<&BigDataRecord>("BigDataRecord")
      .Static<&SetFallwatchPlayerID>("SetFallwatchPlayerID")
      .Static<&SetFallwatchCustomKey>("SetFallwatchCustomKey")
      .Static<&SetFallwatchLog>("SetFallwatchLog")
      .Static<&SetFallwatchLogException>("SetFallwatchLogException")
      .Static<&UploadGameLogFile2>("UploadGameLogFile2")
      // desktop file helpers
      .Static<&U::OpenFileWin>("OpenFileWin")
      .Static<&PutImageInPrsistent>("PutImageInPrsistent")
      .Static<&DownloadPCFile>("DownloadPCFile")
      // kept without effect
      .Static<&U::SdkTest>("SdkTest")
      .Static<&SetQuitCntValue>("SetQuitCntValue")
      .Static<&U::ClearShaderVariants>("ClearShaderVariants")
      .Static<&U::AddSaveOnModeChange>("AddSaveOnModeChange")
      .Static<&AddEditorError>("AddEditorError")
      .Static<&U::GetLatestCrashLogPath>("GetLatestCrashLogPath")
      .Static<&GetLatestCrashLogTimeAndSize>("GetLatestCrashLogTimeAndSize")
      .Static<&AddLocalResMd5>("AddLocalResMd5")
      // objects and hierarchy
      .Static<&CreateGameObject>("CreateGameObject")
      .Static<&FindGameObject>("FindGameObject")
      .Static<&U::SetTransformParent>("SetTransformParent")
      .Static<&FindChild>("FindChild")
      .Static<&FindDeepChild>("FindDeepChild")
      .Static<&GetFullPath>("GetFullPath")
      .Static<&GetChildPath>("GetChildPath")
      // textures, meshes and arrays
      .Static<&CreateMaterialWithShader>("CreateMaterialWithShader")
      .Static<&CreateTexture2D>("CreateTexture2D")
      .Static<&CreateTexture2DWith>("CreateTexture2D")
      .Static<&CreateTexture2DLinear>("CreateTexture2D")
      .Static<&EncodeToPNG>("EncodeToPNG")
      .Static<&CreatePlane>("CreatePlane")
      .Static<&StartCreateMeshUVArray>("StartCreateMeshUVArray")
      .Static<&U::SetMeshUVArray>("SetMeshUVArray")
      .Static<&U::EndCreateAndSetMeshUVArray>("EndCreateAndSetMeshUVArray")
      .Static<&StartCreateMeshColorArray>("StartCreateMeshColorArray")
      .Static<&U::SetMeshColorArray>("SetMeshColorArray")
      .Static<&U::EndCreateAndSetMeshColorArray>("EndCreateAndSetMeshColorArray")
      .Static<&StartCreateMeshVerticesArray>("StartCreateMeshVerticesArray")
      .Static<&U::SetMeshVerticesArray>("SetMeshVerticesArray")
      .Static<&U::EndCreateAndSetMeshVerticesArray>("EndCreateAndSetMeshVerticesArray")
      // math, frame and input
      .Static<&SmoothDamp1>("SmoothDamp1")
      .Static<&SmoothDamp3>("SmoothDamp3")
      .Static<&SetMeshDatas>("SetMeshDatas")
      .Static<&U::UpdateMarchLineUV>("UpdateMarchLineUV")
      .Static<&U::SetRendererShadowCastingMode>("SetRendererShadowCastingMode")
      .Static<&U::CreateCamera>("CreateCamera")
      .Static<&U::SetPhysicsAutoSimulation>("SetPhysicsAutoSimulation")
      .Static<&U::SetSupportsCameraTransparentTexture>("SetSupportsCameraTransparentTexture")
      .Static<&U::AddVolumeComponent>("AddVolumeComponent")
      .Static<&U::OutPutLightProbos>("OutPutLightProbos")
      .Static<&U::CreateColorList>("CreateColorList")
      .Static<&U::CreateVector2List>("CreateVector2List")
      .Static<&SetArrayVector3Value>("SetArrayVector3Value")
      .Static<&SetArrayVector2Value>("SetArrayVector2Value")
      .Static<&SetArrayColorValue>("SetArrayColorValue")
      .Static<&U::LinearInterpokation>("LinearInterpokation")
      .Static<&Tracing>("Tracing")
      .Static<&U::GetFrameCount>("GetFrameCount")
      .Static<&GetInputMousePosition>("GetInputMousePosition")
      .Static<&GetInputTouchPosition>("GetInputTouchPosition")
      .Static<&U::GetInputTouchPhase>("GetInputTouchPhase")
      // UI toolkit
      .Static<&U::SetTargetMinPanel>("SetTargetMinPanel")
      .Static<&U::GetMaxTargetDepth>("GetMaxTargetDepth")
      .Static<&U::GetPanelDepthMaxMin>("GetPanelDepthMaxMin")
      .Static<&U::GetParentPanelDepthMaxMin>("GetParentPanelDepthMaxMin")
      .Static<&U::IsFingerOverUI>("IsFingerOverUI")
      .Static<&U::IsMouseOverUI>("IsMouseOverUI")
      .Static<&U::SetUICameraTouchDragThreshold>("SetUICameraTouchDragThreshold")
      .Static<&U::GetUICameraCurrentTouchID>("GetUICameraCurrentTouchID")
      .Static<&U::GetUICameraLateUpdateFrameCount>("GetUICameraLateUpdateFrameCount")
      .Static<&AddEventDelegate>("AddEventDelegate", lbind::Defaults(false))
      .Static<&AddUISliderDragFinish>("AddUISliderDragFinish")
      .Static<&SetUILabelArabic>("SetUILabelArabic")
      // timeline and tweens
      .Static<&U::SetTimelineSpeed>("SetTimelineSpeed")
      .Static<&SetTimelineBinding>("SetTimelineBinding")
      .Static<&SetTimelineControlTrackBinding>("SetTimelineControlTrackBinding")
      .Static<&U::CreateTweenSequence>("CreateTweenSequence")
      .Static<&ClearCachedTweens>("ClearCachedTweens")
      .Static<&KillAllTweens>("KillAllTweens");
}

}  // namespace vorn
