/*
 * Builds the Lua face of the scene helpers: thin adapters turn script arguments into engine ones
 * and engine results into script ones, and RegisterSceneUtils binds them by name. Scenes cross the
 * border as ScriptScene objects that carry a handle; Wrap makes them on the way out and Unwrap
 * resolves them on the way back in. Lua callbacks cross as handler structs stored inside the
 * SceneUtils delegates, and the listener getters look for those structs to recover the original
 * function. Apart from what SceneUtils keeps, no state is held here.
 */
#include "res/wrap_scene_utils.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "kiln/physics_events.h"
#include "kiln/scene_manager.h"
#include "lbind/lbind.h"
#include "res/scene_utils.h"

namespace vorn {
namespace {

using Text = lbind::NilAsEmpty<std::string>;
using Go = kiln::Ref<kiln::GameObject>;
using Mode = kiln::LoadSceneMode;
using lbind::Out;

// A scene as scripts hold it: the engine's handle, read afresh on each use,
// so a script's scene never dangles (an unloaded one reads as not loaded).
class ScriptScene {
 public:
  explicit ScriptScene(int handle) : handle_(handle) {}
  int handle() const { return handle_; }
  // Each getter has its own fallback for a handle that no longer resolves: name and path read as
  // empty, buildIndex as -1, rootCount as 0, and isLoaded and IsValid as false.
  std::string name() const { return Get() ? Get()->name() : std::string(); }
  std::string path() const { return Get() ? Get()->path() : std::string(); }
  int buildIndex() const { return Get() ? Get()->buildIndex() : -1; }
  bool isLoaded() const { return Get() && Get()->isLoaded(); }
  bool IsValid() const { return Get() && Get()->IsValid(); }
  int rootCount() const { return Get() ? Get()->rootCount() : 0; }
  kiln::Scene* Get() const { return kiln::CurrentEngine().scenes().GetSceneByHandle(handle_); }

 private:
  int handle_;
};

using SceneHandle = std::shared_ptr<ScriptScene>;

// Makes a new ScriptScene on each call, so two wraps of one scene are different objects holding
// equal handles; compare the handles to tell whether scenes are the same. A null scene stays null.
SceneHandle Wrap(kiln::Scene* scene) { return scene ? std::make_shared<ScriptScene>(scene->handle()) : nullptr; }
// Null comes back in two cases: the script passed no scene, or its handle no longer resolves. The
// callers below hand that null on to SceneUtils unchecked.
kiln::Scene* Unwrap(const SceneHandle& scene) { return scene ? scene->Get() : nullptr; }

using LuaLoaded = lbind::Delegate<void(SceneHandle, Mode)>;
using LuaUnloaded = lbind::Delegate<void(SceneHandle)>;

// Kept inside the std::function, so reading a listener back gives the
// script the very function it set.
struct LoadedHandler {
  LuaLoaded fn;
  void operator()(kiln::Scene* scene, Mode mode) const { fn(Wrap(scene), mode); }
};
// The script receives a handle, not the scene itself, so inside the callback the name and path are
// readable only while the engine still resolves that handle.
struct UnloadedHandler {
  LuaUnloaded fn;
  void operator()(kiln::Scene* scene) const { fn(Wrap(scene)); }
};

// An empty Lua delegate has to become an empty engine delegate. Wrapped in a LoadedHandler it
// would give a std::function that tests as set and then calls an empty fn.
SceneLoadedDelegate Native(LuaLoaded fn) { return fn.empty() ? SceneLoadedDelegate() : LoadedHandler{std::move(fn)}; }
SceneUnloadedDelegate Native(LuaUnloaded fn) {
  return fn.empty() ? SceneUnloadedDelegate() : UnloadedHandler{std::move(fn)};
}

LuaLoaded LoadedListener() {
  // std::function::target matches the exact stored type, so it yields null both when no listener
  // is set and when native code installed some other callable; the script then reads an empty
  // delegate. Storing the handler inside another lambda would break this lookup.
  if (auto* handler = SceneUtils::SceneLoadedCallback().target<LoadedHandler>()) return handler->fn;
  return {};
}
void SetLoadedListener(LuaLoaded fn) { SceneUtils::SetSceneLoadedCallback(Native(std::move(fn))); }
LuaUnloaded UnloadedListener() {
  if (auto* handler = SceneUtils::SceneUnloadedCallback().target<UnloadedHandler>()) return handler->fn;
  return {};
}
void SetUnloadedListener(LuaUnloaded fn) { SceneUtils::SetSceneUnloadedCallback(Native(std::move(fn))); }

// The adapters for one script name have different C++ names because the address of an overloaded
// function would be ambiguous as a template argument. This one and LoadFromPackage are both
// registered as "LoadScene".
void LoadBuiltIn(const std::string& sceneName, Mode mode, LuaLoaded callback) {
  SceneUtils::LoadScene(sceneName, mode, Native(std::move(callback)));
}
void LoadFromPackage(const std::string& sceneName, const std::string& path, Mode mode, LuaLoaded callback) {
  SceneUtils::LoadScene(sceneName, path, mode, Native(std::move(callback)));
}
void LoadFromPackageAsync(const std::string& sceneName, const std::string& path, Mode mode, LuaLoaded callback) {
  SceneUtils::LoadSceneAsync(sceneName, path, mode, Native(std::move(callback)));
}
void Unload(const std::string& sceneName, LuaUnloaded callback) {
  SceneUtils::UnloadScene(sceneName, Native(std::move(callback)));
}

SceneHandle CreateScene(const std::string& name) { return Wrap(SceneUtils::CreateScene(name)); }
bool SetActiveScene(SceneHandle scene) { return SceneUtils::SetActiveScene(Unwrap(scene)); }
SceneHandle GetSceneByName(const std::string& name) { return Wrap(SceneUtils::GetSceneByName(name)); }
SceneHandle GetSceneAt(int index) { return Wrap(SceneUtils::GetSceneAt(index)); }
// Takes a raw pointer, while the registration declares the argument as Go, so the binding does the
// conversion from the reference before this runs.
void MoveToScene(kiln::GameObject* go, SceneHandle scene) { SceneUtils::MoveGameObjectToScene(go, Unwrap(scene)); }
void MoveToSceneNamed(kiln::GameObject* go, const std::string& name) { SceneUtils::MoveGameObjectToScene(go, name); }

// Scripts pass the centre as two plain numbers, which are packed into the engine's vector here;
// the overload with a layer mask is a separate adapter.
std::vector<kiln::Collider2D*> OverlapAll(float x, float y, float radius) {
  return SceneUtils::OverlapCircleAll({x, y}, radius);
}
std::vector<kiln::Collider2D*> OverlapAllInLayers(float x, float y, float radius, int layerMask) {
  return SceneUtils::OverlapCircleAll({x, y}, radius, layerMask);
}
kiln::Collider2D* Overlap(float x, float y, float radius) { return SceneUtils::OverlapCircle({x, y}, radius); }

// Dereferencing the Out slots gives the raycast plain float references to write into. The adapter
// neither presets nor checks them, so the returned bool is what tells a hit from a miss.
bool HitPoint(float ox, float oy, float oz, float dx, float dy, float dz, Out<float> x, Out<float> y, Out<float> z) {
  return SceneUtils::RayCastHitInfoPoint(ox, oy, oz, dx, dy, dz, *x, *y, *z);
}
bool HitNormal(float ox, float oy, float oz, float dx, float dy, float dz, Out<float> x, Out<float> y, Out<float> z) {
  return SceneUtils::RayCastHitInfoNormal(ox, oy, oz, dx, dy, dz, *x, *y, *z);
}
// The hit point's three slots come before the normal's three. All six are floats, so swapping the
// groups would still compile and silently exchange the results.
kiln::Collider* HitInfos(float ox, float oy, float oz, float dx, float dy, float dz, Out<float> px, Out<float> py,
                         Out<float> pz, Out<float> nx, Out<float> ny, Out<float> nz) {
  return SceneUtils::RayCastHitInfos(ox, oy, oz, dx, dy, dz, *px, *py, *pz, *nx, *ny, *nz);
}

}  // namespace

// As<> replaces the signature scripts see while keeping the function called: Text lets a nil
// string arrive as an empty one, and Go takes the object through a kiln::Ref. Entries without As<>
// expose the C++ signature as it is.
void RegisterSceneUtils(lbind::State& state) {
  using lbind::As;
  lbind::Module global = state.Global();
  // The values are written out by hand, not taken from kiln::LoadSceneMode, so they must stay
  // equal to the engine's, since scripts pass them where Mode is expected.
  global.Enum("LoadSceneMode", {{"Single", 0}, {"Additive", 1}});
  // No constructor is bound here; scripts obtain scenes from calls such as CreateScene or
  // GetSceneAt, and from the load and unload callbacks.
  global.Class<ScriptScene>("Scene")
      .ReadOnly<&ScriptScene::handle>("handle")
      .ReadOnly<&ScriptScene::name>("name")
      .ReadOnly<&ScriptScene::path>("path")
      .ReadOnly<&ScriptScene::buildIndex>("buildIndex")
      .ReadOnly<&ScriptScene::isLoaded>("isLoaded")
      .ReadOnly<&ScriptScene::rootCount>("rootCount")
      .Method<&ScriptScene::IsValid>("IsValid");
  // Names registered twice are overloads told apart by their arguments: "OverlapCircleAll" by
  // three or four numbers, "LoadScene" by whether a mode or a path comes second,
  // "MoveGameObjectToScene" by a scene or a name.
  global.Class<SceneUtils>("SceneUtils")
      .StaticProperty<&LoadedListener, &SetLoadedListener>("SceneLoadedCallback")
      .StaticProperty<&UnloadedListener, &SetUnloadedListener>("SceneUnloadedCallback")
      .Static<As<void(Text, Mode, LuaLoaded), &LoadBuiltIn>>("LoadScene")
      .Static<As<void(Text, Text, Mode, LuaLoaded), &LoadFromPackage>>("LoadScene")
      .Static<As<void(Text, Text, Mode, LuaLoaded), &LoadFromPackageAsync>>("LoadSceneAsync")
      .Static<As<void(Text, LuaUnloaded), &Unload>>("UnloadScene")
      .Static<&SceneUtils::ModifySettings>("ModifySettings")
      .Static<&SceneUtils::RestoreSettings>("RestoreSettings")
      .Static<&SceneUtils::Reset>("Reset")
      .Static<As<SceneHandle(Text), &CreateScene>>("CreateScene")
      .Static<&SetActiveScene>("SetActiveScene")
      .Static<As<SceneHandle(Text), &GetSceneByName>>("GetSceneByName")
      .Static<&SceneUtils::GetSceneCount>("GetSceneCount")
      .Static<&GetSceneAt>("GetSceneAt")
      .Static<As<void(Go, SceneHandle), &MoveToScene>>("MoveGameObjectToScene")
      .Static<As<void(Go, Text), &MoveToSceneNamed>>("MoveGameObjectToScene")
      .Static<As<bool(Text), &SceneUtils::HasLoadedScene>>("HasLoadedScene")
      .Static<&SceneUtils::SetGlobalShadowColor>("SetGlobalShadowColor")
      .Static<As<void(Go, bool), &SceneUtils::SetLightProbeEnable>>("SetLightProbeEnable")
      .Static<&SceneUtils::SetGlobalShadowDirAndShader>("SetGlobalShadowDirAndShader")
      .Static<&SceneUtils::SetGlobalShadowCameraEnable>("SetGlobalShadowCameraEnable")
      .Static<&Overlap>("OverlapCircle")
      .Static<&OverlapAll>("OverlapCircleAll")
      .Static<&OverlapAllInLayers>("OverlapCircleAll")
      .Static<&SceneUtils::RayCastIn3DXYZ>("RayCastIn3DXYZ")
      .Static<&HitPoint>("RayCastHitInfoPoint")
      .Static<&SceneUtils::RayCastHitInfoCollider>("RayCastHitInfoCollider")
      .Static<&HitNormal>("RayCastHitInfoNormal")
      .Static<&HitInfos>("RayCastHitInfos")
      .Static<&SceneUtils::RayCastHitInfoName>("RayCastHitInfoName")
      .Static<&SceneUtils::RayCastHitInfoParentName>("RayCastHitInfoParentName")
      .Static<&SceneUtils::RayCastHitInfoColliders>("RayCastHitInfoColliders");
}

}  // namespace vorn
