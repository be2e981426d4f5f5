/*
 * Turns engine callbacks into calls on a Lua table that LuaManager keeps under this component's
 * instance id. Each override picks an Event and goes through Forward, which sends the matching
 * declared name together with binding_; collisions are first converted to Lua records. The table
 * itself is not stored here, so binding, lookup and removal all go through the manager. OnDestroy
 * must forward its event before it removes the table.
 */
#include "script/behaviour_event_forwarder.h"

#include "script/forwarder_binding.h"
#include "script/forwarder_records.h"
#include "script/lua_manager.h"

namespace vorn {
namespace {

// An Event value doubles as the index into the shared name list, so kUpdate, which is 2, selects
// "update". The list is a function-local static, so the pointer to it stays valid between calls.
DeclaredName Named(uint32_t event) { return {&LuaBehaviourEvent::LuaFunctionNames(), event}; }

}  // namespace

// The order must match the Event enum entry for entry, since nothing but position links them:
// kOnCollisionEnter is 9 and "onCollisionEnter" sits at index 9. Inserting a name in one place
// only would shift the later events onto wrong functions.
std::vector<std::string> LuaBehaviourEvent::MakeLuaFunctionNames() {
  return {
      "onEnable",          "start",           "update",          "fixedUpdate",        "lateUpdate",
      "onDisable",         "onDestroy",       "onBecameVisible", "onBecameInvisible",  "onCollisionEnter",
      "onCollisionStay",   "onCollisionExit", "onCollisionEnter2D", "onCollisionStay2D", "onCollisionExit2D",
      "onTriggerEnter",    "onTriggerStay",   "onTriggerExit",   "onTriggerEnter2D",   "onTriggerStay2D",
      "onTriggerExit2D",
  };
}

// A component destroyed before it ever woke gets no OnDestroy.
LuaBehaviourEvent::~LuaBehaviourEvent() { UnbindForwarder(*this); }

lbind::TableRef LuaBehaviourEvent::luaTable() const { return BoundTableOf(*this); }

// isStatic is read at this moment, so changing it afterwards does not reach the manager until a
// table is set again.
void LuaBehaviourEvent::set_luaTable(lbind::TableRef table) {
  LuaManager::AddLuaTableByInstanceID(GetInstanceID(), std::move(table), DeclaredNames::View(LuaFunctionNames()),
                                      isStatic);
}

// Calls by free text, so it takes neither a declared place nor binding_, unlike the forwarded
// events.
void LuaBehaviourEvent::CallLuaFunction(std::string_view function) {
  LuaManager::CallLuaTableFunctionByInstanceID(*this, function);
}

void LuaBehaviourEvent::CallLuaFunction(std::string_view function, std::span<const lbind::Value> param) {
  LuaManager::CallLuaTableFunctionByInstanceID(*this, function, param);
}

bool LuaBehaviourEvent::bound() const { return LuaManager::GetLuaTableByInstanceID(GetInstanceID()) != nullptr; }

void LuaBehaviourEvent::Forward(Event event) {
  LuaManager::CallLuaTableFunctionByInstanceID(*this, Named(event), binding_);
}

void LuaBehaviourEvent::Forward(Event event, const lbind::Value& argument) {
  // The span borrows the caller's single value and is good only for the duration of this call.
  LuaManager::CallLuaTableFunctionByInstanceID(*this, Named(event), binding_,
                                               std::span<const lbind::Value>(&argument, 1));
}

// Records become Lua tables only when someone may receive them.
void LuaBehaviourEvent::ForwardCollision(Event event, const kiln::Collision& c) {
  if (bound()) Forward(event, CollisionToLua(c));
}

void LuaBehaviourEvent::ForwardCollision2D(Event event, const kiln::Collision2D& c) {
  if (bound()) Forward(event, Collision2DToLua(c));
}

void LuaBehaviourEvent::OnEnable() { Forward(kOnEnable); }
void LuaBehaviourEvent::Start() { Forward(kStart); }
void LuaBehaviourEvent::Update() { Forward(kUpdate); }
void LuaBehaviourEvent::FixedUpdate() { Forward(kFixedUpdate); }
void LuaBehaviourEvent::LateUpdate() { Forward(kLateUpdate); }
void LuaBehaviourEvent::OnDisable() { Forward(kOnDisable); }

void LuaBehaviourEvent::OnDestroy() {
  // The call comes first because it finds the table by instance id; after the removal "onDestroy"
  // would have nothing to run on.
  Forward(kOnDestroy);
  LuaManager::RemoveLuaTableByInstanceID(GetInstanceID());
}

void LuaBehaviourEvent::OnBecameVisible() { Forward(kOnBecameVisible); }
void LuaBehaviourEvent::OnBecameInvisible() { Forward(kOnBecameInvisible); }

void LuaBehaviourEvent::OnCollisionEnter(const kiln::Collision& c) { ForwardCollision(kOnCollisionEnter, c); }
void LuaBehaviourEvent::OnCollisionStay(const kiln::Collision& c) { ForwardCollision(kOnCollisionStay, c); }
void LuaBehaviourEvent::OnCollisionExit(const kiln::Collision& c) { ForwardCollision(kOnCollisionExit, c); }
void LuaBehaviourEvent::OnCollisionEnter2D(const kiln::Collision2D& c) { ForwardCollision2D(kOnCollisionEnter2D, c); }
void LuaBehaviourEvent::OnCollisionStay2D(const kiln::Collision2D& c) { ForwardCollision2D(kOnCollisionStay2D, c); }
void LuaBehaviourEvent::OnCollisionExit2D(const kiln::Collision2D& c) { ForwardCollision2D(kOnCollisionExit2D, c); }
// Triggers skip the bound() test that collisions make: wrapping a collider pointer builds no
// record, so there is no conversion to save.
void LuaBehaviourEvent::OnTriggerEnter(kiln::Collider& other) { Forward(kOnTriggerEnter, lbind::Value(&other)); }
void LuaBehaviourEvent::OnTriggerStay(kiln::Collider& other) { Forward(kOnTriggerStay, lbind::Value(&other)); }
void LuaBehaviourEvent::OnTriggerExit(kiln::Collider& other) { Forward(kOnTriggerExit, lbind::Value(&other)); }
void LuaBehaviourEvent::OnTriggerEnter2D(kiln::Collider2D& other) { Forward(kOnTriggerEnter2D, lbind::Value(&other)); }
void LuaBehaviourEvent::OnTriggerStay2D(kiln::Collider2D& other) { Forward(kOnTriggerStay2D, lbind::Value(&other)); }
void LuaBehaviourEvent::OnTriggerExit2D(kiln::Collider2D& other) { Forward(kOnTriggerExit2D, lbind::Value(&other)); }

}  // namespace vorn
