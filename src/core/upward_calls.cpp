/*
 * Supplies the fallback behaviour of the service classes, used wherever an implementation does not
 * override a method. Most defaults log the service name and return an empty value, so start-up can
 * go on without the upper layers. Two cases differ: LoadShader does a real engine lookup without
 * logging, and the screens that take a callback still call it, because the caller is waiting for
 * it.
 */
#include "core/upward_calls.h"

#include <utility>

#include <fmt/format.h>

#include "kiln/assets/shader.h"
#include "kiln/engine.h"

namespace vorn {

// Without a current engine there is no log to write to, so the call does nothing. This lets the
// defaults run before an engine exists.
void LogNotProvided(std::string_view name) {
  if (kiln::Engine* engine = kiln::Engine::Current())
    engine->debug().Log(fmt::format("[ServiceRegistry] {} not provided, skipped", name));
}

std::string BridgeCalls::GetDeviceGroups(int, int, const std::string&) {
  LogNotProvided("VornSDK.GetDeviceGroups");
  return {};
}
void BridgeCalls::UploadTargetExperimentalLog(const std::string&, const std::string&, const std::string&,
                                              const std::string&, const std::string&) {
  LogNotProvided("VornSDK.UploadTargetExperimentalLog");
}
// A width of 0 means no answer, so callers must not divide by it unchecked.
int BridgeCalls::GetAppMaxWidth() {
  LogNotProvided("VornSDK.GetAppMaxWidth");
  return 0;
}
int BridgeCalls::GetAppMaxHeight() {
  LogNotProvided("VornSDK.GetAppMaxHeight");
  return 0;
}
void BridgeCalls::LogGameLoginEvent(const std::string&, int, const std::string&) {
  LogNotProvided("VornSDK.LogGameLoginEvent");
}
std::string BridgeCalls::GetDeviceID() {
  LogNotProvided("VornSDK.GetDeviceID");
  return {};
}
std::string BridgeCalls::GetDeviceLang() {
  LogNotProvided("VornSDK.GetDeviceLang");
  return {};
}
std::string BridgeCalls::ReadSDCardFile(const std::string&) {
  LogNotProvided("VornSDK.ReadSDCardFile");
  return {};
}
std::string BridgeCalls::CallAndroidSDKResultFunc(const std::string&, const std::string&) {
  LogNotProvided("VornSDK.CallAndroidSDKResultFunc");
  return {};
}
void BridgeCalls::QuitGame() { LogNotProvided("VornSDK.QuitGame"); }
// The reply is dropped without being called. The token 0 tells the caller that nothing was
// registered and no answer will come.
BridgeCalls::ReplyToken BridgeCalls::GetPingRes2(int32_t, const std::string&, bool, Reply) {
  LogNotProvided("VornSDK.GetPingRes2");
  return 0;
}
BridgeCalls::ReplyToken BridgeCalls::UpLoadGameLogFile2(int32_t, const std::string&, const std::string&, Reply) {
  LogNotProvided("VornSDK.UpLoadGameLogFile2");
  return 0;
}
void BridgeCalls::RemoveSdkCallback(ReplyToken) { LogNotProvided("VornSDK.RemoveSdkCallback"); }

void LuaHostCalls::CallFunction(std::string_view, std::vector<lbind::Value>) {
  LogNotProvided("LuaManager.CallFunction");
}
// Logged under the name InvokeFunction, not Translate, which matters when searching the log.
std::optional<std::string> LuaHostCalls::Translate(std::vector<lbind::Value>) {
  LogNotProvided("LuaManager.InvokeFunction");
  return std::nullopt;
}
void LuaHostCalls::StartInit() { LogNotProvided(kStartInit); }

void ResourceCalls::ReloadManifest() { LogNotProvided(kReloadManifest); }
// Goes to the engine's shader lookup directly and passes its result on.
kiln::Shader* ResourceCalls::LoadShader(std::string_view name) { return kiln::Shader::Find(kiln::CurrentEngine(), name); }

// Neither the path nor the type is looked at; the result is null for all requests.
kiln::Object* ResourceCalls::LoadAsset(std::string_view, std::type_index) {
  LogNotProvided(kLoadAsset);
  return nullptr;
}

kiln::Font* FontCalls::SetupFontNames(std::string_view) {
  LogNotProvided(kSetupFontNames);
  return nullptr;
}

void SoundCalls::PlayQUARLSFX(kiln::AudioClip&, float) { LogNotProvided(kPlayQUARLSFX); }

// Runs `done` before returning, so the caller's next step happens inside this call. `done` must
// hold a function, since calling an empty std::function throws.
void ScreenCalls::ShowSplash(Done done) {
  LogNotProvided(kShowSplash);
  done();
}
void ScreenCalls::ShowKoInform(Done done) {
  LogNotProvided(kShowKoInform);
  done();
}
void ScreenCalls::ShowLoading() { LogNotProvided(kShowLoading); }
void ScreenCalls::CloseAll() { LogNotProvided(kCloseAll); }

}  // namespace vorn
