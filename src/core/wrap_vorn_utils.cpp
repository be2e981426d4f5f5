/*
 * Exposes the VornUtils helpers to scripts. Most helpers are bound directly; the small wrappers
 * cover signatures that differ between the two sides, such as out parameters, optional arguments,
 * script callbacks and arrays that are Lua tables. RegisterVornUtils first declares the engine,
 * UI, timeline and tween types that the helpers take or return, then the value types if the state
 * lacks them, and last the VornUtils class itself. The wrappers keep no state of their own: a call
 * converts its arguments, runs the native helper and hands the results back.
 */
#include "core/wrap_vorn_utils.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "core/wrap_texture.h"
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
#include "quarl/ui_label.h"
#include "quarl/ui_slider.h"

namespace vorn {
namespace {

using U = VornUtils;
using Text = lbind::NilAsEmpty<std::string_view>;
using lbind::As;

// The callback is optional, and the upload goes ahead without one. The result is the native call's
// own bool; the JSON text reaches the script separately, through the callback.
bool UploadGameLogFile2(std::string urls, bool inGame, std::string playerID, std::string logPath,
                        std::optional<lbind::Delegate<void(std::string)>> callback) {
  U::UploadDone done;
  // Both a missing callback and an empty delegate leave done empty, so the native side gets an
  // empty function and not a lambda that would call nothing. The delegate is copied into the
  // lambda, which therefore stays valid after this wrapper has returned.
  if (callback && !callback->empty()) done = [fn = *callback](const std::string& json) { fn(json); };
  return U::UploadGameLogFile2(urls, inGame, playerID, logPath, std::move(done));
}
// The outs are dereferenced and passed straight to the native function, so what it writes there is
// what the script receives.
void GetLatestCrashLogTimeAndSize(lbind::Out<std::string> time, lbind::Out<std::string> size) {
  U::GetLatestCrashLogTimeAndSize(*time, *size);
}
kiln::Mesh* CreatePlane(float w, float h, float px, float pz, kiln::Rect uv, std::optional<kiln::Color> color) {
  // The native function wants a definite colour, so a missing one becomes white.
  return U::CreatePlane(w, h, px, pz, uv, color.value_or(kiln::Color::white));
}
// Scripts fill the array through Set...Array; they get nothing back.
void StartCreateMeshUVArray(int32_t length) { U::StartCreateMeshUVArray(length); }
void StartCreateMeshColorArray(int32_t length) { U::StartCreateMeshColorArray(length); }
void StartCreateMeshVerticesArray(int32_t length) { U::StartCreateMeshVerticesArray(length); }
// The speed parameter is this function's own copy, and a script's number cannot be changed in
// place, so the speed goes back through speedOut.
float SmoothDamp1(float cur, float tar, float speed, float time, lbind::Out<float> speedOut) {
  const float value = U::SmoothDamp1(cur, tar, speed, time);
  // Must follow the call: speedOut then carries whatever the call left in speed.
  speedOut = speed;
  return value;
}
// Vector form of SmoothDamp1, with the same order: smooth first, then copy the speed out.
kiln::Vector3 SmoothDamp3(kiln::Vector3 cur, kiln::Vector3 tar, kiln::Vector3 speed, float time,
                          lbind::Out<kiln::Vector3> speedOut) {
  const kiln::Vector3 value = U::SmoothDamp3(cur, tar, speed, time);
  speedOut = speed;
  return value;
}
// The optional colour list has no name and is not passed on. It holds the fourth position, so that
// a script's triangles stay the fifth argument; removing it would shift them. The other lists are
// this call's own copies and are moved along.
bool SetMeshDatas(kiln::Mesh* mesh, std::vector<kiln::Vector3> vertices, std::vector<kiln::Vector2> uv,
                  std::optional<std::vector<kiln::Color>>, std::vector<int> triangles) {
  return U::SetMeshDatas(mesh, std::move(vertices), std::move(uv), std::move(triangles));
}
// A script's array is a table: element `index`, counted from 0 as the
// engine's arrays are, is the table's field index + 1.
template <class V>
void SetArrayElement(const lbind::TableRef& array, int32_t index, const V& value) {
  // A missing table is reported by exception before its length is read; for index 3 the text is
  // "no array to set element 3 of".
  if (!array) throw std::invalid_argument(fmt::format("no array to set element {} of", index));
  // The check uses the index as the script gave it, counted from 0, against the table's length. It
  // has to come before the write, because setting a Lua table field past the end would add a new
  // field instead of failing.
  vorn_utils_detail::CheckIndex(index, array.Length());
  // Index 0 goes to field 1, and index 2 of a three-element table to field 3. Widening comes
  // before the addition, so even index 2147483647 gives 2147483648 and does not overflow int32_t.
  array.Set(int64_t{index} + 1, value);
}
// Builds the vector from plain numbers, so a script need not make one itself, and replaces the
// whole element; single components cannot be set this way. The Vector2 and colour forms below work
// alike.
void SetArrayVector3Value(lbind::TableRef array, int32_t index, float x, float y, float z) {
  SetArrayElement(array, index, kiln::Vector3{x, y, z});
}
void SetArrayVector2Value(lbind::TableRef array, int32_t index, float x, float y) {
  SetArrayElement(array, index, kiln::Vector2{x, y});
}
void SetArrayColorValue(lbind::TableRef array, int32_t index, float r, float g, float b, float a) {
  SetArrayElement(array, index, kiln::Color{r, g, b, a});
}
// Gives two results: the returned vector, and the hit flag that the native function writes through
// the out parameter.
kiln::Vector3 Tracing(kiln::Vector3 lineVector, kiln::Vector3 linePoint, lbind::Out<bool> hit) {
  return U::Tracing(lineVector, linePoint, *hit);
}
void GetInputMousePosition(lbind::Out<float> x, lbind::Out<float> y) { U::GetInputMousePosition(*x, *y); }
// Unlike the mouse form, this one takes the index of the touch to read and passes it on unchanged.
void GetInputTouchPosition(int32_t index, lbind::Out<float> x, lbind::Out<float> y) {
  U::GetInputTouchPosition(index, *x, *y);
}

// Taking the list as a shared_ptr keeps it alive for the length of the call, while the native
// helper works on the raw pointer. An empty callback adds nothing to the list. Scripts may leave
// out oneShot, which the registration below sets to false.
void AddEventDelegate(std::shared_ptr<quarl::EventDelegateList> list, lbind::Delegate<void()> callback,
                      bool oneShot) {
  if (callback.empty()) return;
  // The lambda adapts the script delegate to a native callable and owns it from here on, so the
  // script function stays referenced as long as the stored callable exists. The emptiness test has
  // to come before this move.
  U::AddEventDelegate(list.get(), [fn = std::move(callback)] { fn(); }, oneShot);
}
// Works like AddEventDelegate, with the delegate moved into a lambda, but has no one-shot choice.
// An empty function leaves the slider untouched.
void AddUISliderDragFinish(quarl::UISlider* slider, lbind::Delegate<void()> luafunc) {
  if (luafunc.empty()) return;
  U::AddUISliderDragFinish(slider, [fn = std::move(luafunc)] { fn(); });
}
// Scripts get no count back.
void KillAllTweens(bool complete) { U::KillAllTweens(complete); }
void ClearCachedTweens() { U::ClearCachedTweens(); }

}  // namespace

// Works in three steps: declare the types, make sure the value types exist, then bind the helpers.
// A helper with a new parameter or return type needs that type declared here too. Base types are
// declared ahead of the types that name them, as Tween is before Sequence and Renderer before
// MeshRenderer; keep that order when adding one.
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
  // The member is read-only as a whole: a script can read onClick but cannot put another object in
  // its place.
  global.Class<quarl::UIButton>("UIButton").ReadOnly<&quarl::UIButton::onClick>("onClick");
  global.Class<ext::timeline::PlayableDirector>("PlayableDirector");
  global.Class<ext::tween::Tween>("Tween");
  global.Class<ext::tween::Sequence>("Sequence").Base<ext::tween::Tween>();
  // Texture types have their own registrar; CreateTexture2D and EncodeToPNG below rely on them.
  RegisterTexture(state);
  global.Class<kiln::MeshFilter>("MeshFilter");
  global.Class<kiln::Renderer>("Renderer");
  global.Class<kiln::MeshRenderer>("MeshRenderer").Base<kiln::Renderer>();
  global.Class<kiln::Camera>("Camera");
  global.Class<kiln::Volume>("Volume");
  // Vectors, colours and similar types may have been registered in this state already. Vector3
  // serves as the probe for the whole set: if its class is found, the set is taken as present and
  // not registered again.
  if (!lbind::detail::FindClass(state, lbind::detail::TypeSlot<kiln::Vector3>())) lbind::RegisterValueTypes(global);
  // Casts pick one C++ overload where a name has several. CreateTexture2D is bound three times,
  // and its forms differ in argument count: two, four or five, so a call with just width and
  // height reaches the first. As replaces the signature the script sees; with Text, a nil string
  // arrives as an empty one, as in IsSupportLang and the last argument of BigDataRecord. Names
  // without U:: are the wrappers above, and binding the native function in their place would
  // change what scripts pass or get back.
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
      .Static<As<bool(Text), &U::IsSupportLang>>("IsSupportLang")
      .Static<&U::IsSupportDeviceLang>("IsSupportDeviceLang")
      .Static<&U::IsArabicLang>("IsArabicLang")
      .Static<&U::IsKo>("IsKo")
      .Static<&U::DoTranslate>("DoTranslate")
      // device numbers
      .Static<&U::GetDeviceID2Int>("GetDeviceID2Int")
      .Static<&U::GetDeviceID2Long>("GetDeviceID2Long")
      .Static<&U::IsInOpeningAB>("IsInOpeningAB")
      // versions, hashing, text and time
      .Static<&U::CompVersion>("CompVersion")
      .Static<static_cast<std::string (*)(std::string_view)>(&U::CalcMD5)>("CalcMD5")
      .Static<&U::CalcMD5ByPath>("CalcMD5ByPath")
      .Static<&U::EscapeDataString>("EscapeDataString")
      .Static<&U::Str2Byte>("Str2Byte")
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
      .Static<&U::SetChildCameraActive>("SetChildCameraActive")
      .Static<&U::LogGameLoginEvent>("LogGameLoginEvent")
      // service URLs
      .Static<&U::IsTest>("IsTest")
      .Static<&U::VersionCheckUrl>("VersionCheckUrl")
      .Static<&U::CdnUrl>("CdnUrl")
      .Static<&U::AvatarUrl>("AvatarUrl")
      .Static<&U::ChatResUrl>("ChatResUrl")
      .Static<&U::UploadUrl>("UploadUrl")
      .Static<&U::SetCdnUrl>("SetCdnUrl")
      // records, crash reporter, upload
      .Static<As<void(const kiln::GameObject*, int32_t, int32_t, Text), &U::BigDataRecord>>("BigDataRecord")
      .Static<&U::SetFallwatchPlayerID>("SetFallwatchPlayerID")
      .Static<&U::SetFallwatchCustomKey>("SetFallwatchCustomKey")
      .Static<&U::SetFallwatchLog>("SetFallwatchLog")
      .Static<static_cast<void (*)(std::string_view)>(&U::SetFallwatchLogException)>("SetFallwatchLogException")
      .Static<&UploadGameLogFile2>("UploadGameLogFile2")
      // desktop file helpers
      .Static<&U::OpenFileWin>("OpenFileWin")
      .Static<&U::PutImageInPrsistent>("PutImageInPrsistent")
      .Static<&U::DownloadPCFile>("DownloadPCFile")
      // kept without effect
      .Static<&U::SdkTest>("SdkTest")
      .Static<&U::SetQuitCntValue>("SetQuitCntValue")
      .Static<&U::ClearShaderVariants>("ClearShaderVariants")
      .Static<&U::AddSaveOnModeChange>("AddSaveOnModeChange")
      .Static<&U::AddEditorError>("AddEditorError")
      .Static<&U::GetLatestCrashLogPath>("GetLatestCrashLogPath")
      .Static<&GetLatestCrashLogTimeAndSize>("GetLatestCrashLogTimeAndSize")
      .Static<&U::AddLocalResMd5>("AddLocalResMd5")
      // objects and hierarchy
      .Static<&U::CreateGameObject>("CreateGameObject")
      .Static<&U::FindGameObject>("FindGameObject")
      .Static<&U::SetTransformParent>("SetTransformParent")
      .Static<&U::FindChild>("FindChild")
      .Static<&U::FindDeepChild>("FindDeepChild")
      .Static<&U::GetFullPath>("GetFullPath")
      .Static<&U::GetChildPath>("GetChildPath")
      // textures, meshes and arrays
      .Static<&U::CreateMaterialWithShader>("CreateMaterialWithShader")
      .Static<static_cast<kiln::Texture2D* (*)(int32_t, int32_t)>(&U::CreateTexture2D)>("CreateTexture2D")
      .Static<static_cast<kiln::Texture2D* (*)(int32_t, int32_t, int32_t, bool)>(&U::CreateTexture2D)>(
          "CreateTexture2D")
      .Static<static_cast<kiln::Texture2D* (*)(int32_t, int32_t, int32_t, bool, bool)>(&U::CreateTexture2D)>(
          "CreateTexture2D")
      .Static<&U::EncodeToPNG>("EncodeToPNG")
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
      .Static<&U::SetUILabelArabic>("SetUILabelArabic")
      // timeline and tweens
      .Static<&U::SetTimelineSpeed>("SetTimelineSpeed")
      .Static<As<void(ext::timeline::PlayableDirector*, std::string_view, kiln::GameObject*), &U::SetTimelineBinding>>(
          "SetTimelineBinding")
      .Static<&U::SetTimelineControlTrackBinding>("SetTimelineControlTrackBinding")
      .Static<&U::CreateTweenSequence>("CreateTweenSequence")
      .Static<&ClearCachedTweens>("ClearCachedTweens")
      .Static<&KillAllTweens>("KillAllTweens");
}

}  // namespace vorn
