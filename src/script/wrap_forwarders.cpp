#include "script/wrap_forwarders.h"

#include <string>

#include "kiln/engine.h"
#include "kiln/physics_events.h"
#include "lbind/lbind.h"
#include "script/animation_event_forwarder.h"
#include "script/behaviour_event_forwarder.h"
#include "script/camera_brain_forwarder.h"
#include "script/clear_depth_forwarder.h"
#include "script/forwarder_types.h"
#include "script/lua_manager.h"
#include "script/particle_event_forwarder.h"

namespace vorn {
namespace {

using ObjectCallback = lbind::Delegate<void(kiln::GameObject*)>;
using StringCallback = lbind::Delegate<void(std::string)>;

// A callback over a Lua function runs only while its state is the host's
// current one: closed, or replaced by a restart, it does nothing.
bool StateIsCurrent(const lbind::FunctionRef& fn) {
  if (!fn.alive()) return false;
  LuaManager* host = LuaManager::Instance();
  if (!host) return true;  // a state of its own, outside the host
  const lbind::State* current = host->GetLuaState();
  return current && current->handle() == fn.state();
}

LuaParticleEvent::GameObjectDelegate Guarded(ObjectCallback fn) {
  if (fn.empty()) return {};
  return [fn](kiln::GameObject* object) {
    if (StateIsCurrent(*fn.function_ref())) fn(object);
  };
}

LuaAnimationEvent::StringDelegate Guarded(StringCallback fn) {
  if (fn.empty()) return {};
  return [fn](const std::string& name) {
    if (StateIsCurrent(*fn.function_ref())) fn(name);
  };
}

// Write-only members read as nil.
template <class T>
lbind::Nil WriteOnly(const T&) {
  return {};
}

void SetComplete(LuaParticleEvent& p, ObjectCallback fn) { p.set_complete(Guarded(std::move(fn))); }
void SetCallback(LuaAnimationEvent& a, StringCallback fn) { a.set_callback(Guarded(std::move(fn))); }

template <class C>
kiln::GameObject* OwnerOf(const C& c) {
  return &c.gameObject();
}

void RegisterCarriedTypes(lbind::Module& global) {
  // Declared (members come from their own registrars) so events can carry them.
  global.Class<kiln::GameObject>("GameObject");
  global.Class<kiln::Collider>("Collider")
      .Field<&kiln::Collider::isTrigger>("isTrigger")
      .ReadOnly<&OwnerOf<kiln::Collider>>("gameObject");
  global.Class<kiln::Collider2D>("Collider2D")
      .Field<&kiln::Collider2D::isTrigger>("isTrigger")
      .ReadOnly<&OwnerOf<kiln::Collider2D>>("gameObject");
  if (!lbind::detail::FindClass(global.state(), lbind::detail::TypeSlot<kiln::Vector3>()))
    lbind::RegisterValueTypes(global);
}

}  // namespace

void RegisterForwarders(lbind::State& state) {
  if (kiln::Engine* engine = kiln::Engine::Current()) RegisterForwarderTypes(engine->types());
  lbind::Module global = state.Global();
  RegisterCarriedTypes(global);
  global.Class<LuaBehaviourEvent>("LuaBehaviourEvent")
      .Property<&LuaBehaviourEvent::luaTable, &LuaBehaviourEvent::set_luaTable>("luaTable")
      .Field<&LuaBehaviourEvent::isStatic>("isStatic");
  global.Class<CameraBrainLuaEvent>("CameraBrainLuaEvent")
      .Property<&CameraBrainLuaEvent::luaTable, &CameraBrainLuaEvent::set_luaTable>("luaTable")
      .Field<&CameraBrainLuaEvent::isStatic>("isStatic")
      .Method<&CameraBrainLuaEvent::CallLuaCameraCutFunc>("CallLuaCameraCutFunc")
      .Method<&CameraBrainLuaEvent::CallLuaCameraActivatedFunc>("CallLuaCameraActivatedFunc")
      .Method<&CameraBrainLuaEvent::CallLuaCameraLateCutFunc>("CallLuaCameraLateCutFunc");
  global.Class<LuaParticleEvent>("LuaParticleEvent")
      .Property<&WriteOnly<LuaParticleEvent>, &SetComplete>("complete")
      .Method<&LuaParticleEvent::Reset>("Reset")
      .Method<&LuaParticleEvent::Pause>("Pause");
  global.Class<LuaAnimationEvent>("LuaAnimationEvent")
      .Property<&WriteOnly<LuaAnimationEvent>, &SetCallback>("callback")
      .Method<&LuaAnimationEvent::AnimationEvent>("AnimationEvent");
  global.Class<ClearDepthNotify>("ClearDepthNotify")
      .Field<&ClearDepthNotify::Clear>("Clear")
      .Method<&ClearDepthNotify::ClearDepth>("ClearDepth");
  global.DelegateType("LuaParticleEvent_GameObjectDelegate");
  global.DelegateType("LuaAnimationEvent_StringDelegate");
}

}  // namespace vorn
