#pragma once
// The ordered service registry: one named slot per step of the start-up
// sequence's reset and run lists, and the calls into the layers above core
// (upward_calls.h) that the sequence and the utilities make. Each layer
// fills its slots and installs its calls from its own wiring, so the
// application object never includes a higher layer.
//
// Running a step calls it; an empty slot is skipped with the one "not
// provided, skipped" line; a step, screen or start of Lua that throws is
// logged and the sequence goes on. One registry per engine (Instance()).
// Main thread.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "core/upward_calls.h"

namespace vorn {

enum class ResetSlot : int {
  ResModule,
  VornScheduler,
  VornCo,
  VornCore,
  VornSDK,
  VornNotification,
  ShakeTest,
  LuaManager,
  HttpRequest,
  LabelFontMaterial,
  VolumetricLights,
  SceneUtils,
  StringMappingData,
  kCount,
};

enum class RunSlot : int {
  UICamera,
  ResModule,
  VornScheduler,
  VornCore,
  VornSDK,
  VornNotification,
  LuaManager,
  SoundEffects,
  ShaderCache,
  VolumetricLights,
  kCount,
};

template <class Slot>
struct SlotName {
  Slot slot;
  std::string_view name;
};

// The name each step goes by in the log, in the order the steps run.
inline constexpr SlotName<ResetSlot> kResetSlots[] = {
    {ResetSlot::ResModule, "ResModule.Reset"},
    {ResetSlot::VornScheduler, "VornScheduler.Reset"},
    {ResetSlot::VornCo, "VornCo.Reset"},
    {ResetSlot::VornCore, "VornCore.Reset"},
    {ResetSlot::VornSDK, "VornSDK.Reset"},
    {ResetSlot::VornNotification, "VornNotification.Reset"},
    {ResetSlot::ShakeTest, "ShakeTest.Reset"},
    {ResetSlot::LuaManager, "LuaManager.Reset"},
    {ResetSlot::HttpRequest, "HttpRequest.Reset"},
    {ResetSlot::LabelFontMaterial, "UILabel.ClearSharedZOffsetFontMaterial"},
    {ResetSlot::VolumetricLights, "VolumetricLights.Cleanup"},
    {ResetSlot::SceneUtils, "SceneUtils.Reset"},
    {ResetSlot::StringMappingData, "StringMappingData.Reset"},
};
inline constexpr SlotName<RunSlot> kRunSlots[] = {
    {RunSlot::UICamera, "VornUtils.SetChildCameraActive"},
    {RunSlot::ResModule, "ResModule.Run"},
    {RunSlot::VornScheduler, "VornScheduler.Run"},
    {RunSlot::VornCore, "VornCore.Run"},
    {RunSlot::VornSDK, "VornSDK.Run"},
    {RunSlot::VornNotification, "VornNotification.Run"},
    {RunSlot::LuaManager, "LuaManager.Run"},
    {RunSlot::SoundEffects, "AudioManager.LoadSFXObj"},
    {RunSlot::ShaderCache, "ShaderCache.Initialize"},
    {RunSlot::VolumetricLights, "VolumetricLights.Start"},
};

template <class Slot, size_t N>
constexpr bool CoversEverySlotInOrder(const SlotName<Slot> (&table)[N]) {
  if (N != static_cast<size_t>(Slot::kCount)) return false;
  for (size_t i = 0; i < N; ++i)
    if (static_cast<size_t>(table[i].slot) != i) return false;
  return true;
}
static_assert(CoversEverySlotInOrder(kResetSlots), "one name per reset slot, in the enum's order");
static_assert(CoversEverySlotInOrder(kRunSlots), "one name per run slot, in the enum's order");

class ServiceRegistry {
 public:
  using Step = std::function<void()>;
  using Done = ScreenCalls::Done;

  ServiceRegistry();

  static ServiceRegistry& Instance();

  void SetReset(ResetSlot slot, Step step);
  void SetRun(RunSlot slot, Step step);
  void RunReset(ResetSlot slot);
  void RunRun(RunSlot slot);

  static std::string_view NameOf(ResetSlot slot) { return kResetSlots[static_cast<size_t>(slot)].name; }
  static std::string_view NameOf(RunSlot slot) { return kRunSlots[static_cast<size_t>(slot)].name; }

  // The layers above core; null puts back the default that logs each call.
  void SetBridge(std::unique_ptr<BridgeCalls> calls);
  void SetLuaHost(std::unique_ptr<LuaHostCalls> calls);
  void SetScreens(std::unique_ptr<ScreenCalls> calls);
  void SetResources(std::unique_ptr<ResourceCalls> calls);
  void SetSound(std::unique_ptr<SoundCalls> calls);
  void SetFonts(std::unique_ptr<FontCalls> calls);
  BridgeCalls& bridge() { return *bridge_; }
  LuaHostCalls& luaHost() { return *lua_host_; }
  ResourceCalls& resources() { return *resources_; }
  SoundCalls& sound() { return *sound_; }
  FontCalls& fonts() { return *fonts_; }

  // The sequence's calls of the screens and the Lua host, each guarded as
  // a step is. A screen's `done` runs exactly once: when the screen is
  // done, or at once when it failed to show.
  void ShowSplash(Done done);
  void ShowKoInform(Done done);
  void ShowLoading();
  void CloseAll();
  void StartLua();

 private:
  void Guarded(std::string_view name, const Step& step);
  void GuardedScreen(std::string_view name, void (ScreenCalls::*show)(Done), Done done);

  std::array<Step, static_cast<size_t>(ResetSlot::kCount)> resets_;
  std::array<Step, static_cast<size_t>(RunSlot::kCount)> runs_;
  std::unique_ptr<BridgeCalls> bridge_;
  std::unique_ptr<LuaHostCalls> lua_host_;
  std::unique_ptr<ScreenCalls> screens_;
  std::unique_ptr<ResourceCalls> resources_;
  std::unique_ptr<SoundCalls> sound_;
  std::unique_ptr<FontCalls> fonts_;
};

}  // namespace vorn
