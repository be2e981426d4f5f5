#include "core/service_registry.h"

#include <exception>
#include <memory>
#include <utility>
#include <stdexcept>

#include "core/vorn_log.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

constexpr std::array<std::string_view, static_cast<size_t>(ResetSlot::kCount)> kResetNames = {
    "ResModule.Reset",       "VornScheduler.Reset", "VornCo.Reset",
    "VornCore.Reset",        "VornSDK.Reset",       "VornNotification.Reset",
    "ShakeTest.Reset",       "LuaManager.Reset",    "HttpRequest.Reset",
    "UILabel.ClearSharedZOffsetFontMaterial",       "VolumetricLights.Cleanup",
    "SceneUtils.Reset",      "StringMappingData.Reset",
};

constexpr std::array<std::string_view, static_cast<size_t>(RunSlot::kCount)> kRunNames = {
    "VornUtils.SetChildCameraActive", "ResModule.Run",         "VornScheduler.Run",
    "VornCore.Run",                   "VornSDK.Run",           "VornNotification.Run",
    "LuaManager.Run",                 "AudioManager.LoadSFXObj", "ShaderCache.Initialize",
    "VolumetricLights.Start",
};

using kiln::CurrentEngine;

}  // namespace

ServiceRegistry& ServiceRegistry::Instance() {
  return CurrentEngine().instances().GetOrCreate<ServiceRegistry>();
}

std::string_view ServiceRegistry::NameOf(ResetSlot slot) {
  return kResetNames.at(static_cast<size_t>(slot));
}
std::string_view ServiceRegistry::NameOf(RunSlot slot) {
  return kRunNames.at(static_cast<size_t>(slot));
}

void ServiceRegistry::SetReset(ResetSlot slot, Step step) {
  resets_.at(static_cast<size_t>(slot)) = std::move(step);
}
void ServiceRegistry::SetRun(RunSlot slot, Step step) {
  runs_.at(static_cast<size_t>(slot)) = std::move(step);
}

void ServiceRegistry::Call(std::string_view name, const Step& step) {
  if (!step) {
    CurrentEngine().debug().Log("[ServiceRegistry] " + std::string(name) + " not provided, skipped");
    return;
  }
  // Each service handles its own failures; one that escapes must not stop
  // the services after it.
  try {
    step();
  } catch (const std::exception& e) {
    VornLog::Error("ServiceRegistry", "{0} failed: {1}", name, e.what());
  } catch (...) {
    VornLog::Error("ServiceRegistry", "{0} failed: unknown exception", name);
  }
}

void ServiceRegistry::CallScreen(std::string_view name, const ScreenWithDone& show, Done done) {
  // The sequence goes on exactly once: when the screen is done, or at once
  // when it is missing or failed to show.
  auto taken = std::make_shared<bool>(false);
  Done once = [taken, done = std::move(done)] {
    if (std::exchange(*taken, true)) return;
    done();
  };
  if (!show) {
    CurrentEngine().debug().Log("[ServiceRegistry] " + std::string(name) + " not provided, skipped");
    once();
    return;
  }
  bool failed = true;
  Call(name, [&] {
    show(once);
    failed = false;
  });
  if (failed) once();
}

void ServiceRegistry::RunReset(ResetSlot slot) { Call(NameOf(slot), resets_.at(static_cast<size_t>(slot))); }
void ServiceRegistry::RunRun(RunSlot slot) { Call(NameOf(slot), runs_.at(static_cast<size_t>(slot))); }
void ServiceRegistry::ShowSplash(Done done) { CallScreen("UIManager.ShowSplash", show_splash_, std::move(done)); }
void ServiceRegistry::ShowKoInform(Done done) {
  CallScreen("UIManager.ShowKoInform", show_ko_inform_, std::move(done));
}
void ServiceRegistry::ShowLoading() { Call("UIManager.ShowLoading", show_loading_); }
void ServiceRegistry::CloseAll() { Call("UIManager.CloseAll", close_all_); }
void ServiceRegistry::StartLua() { Call("LuaManager.StartInit", start_lua_); }

}  // namespace vorn
