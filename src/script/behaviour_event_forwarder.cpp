#include "script/behaviour_event_forwarder.h"

#include "script/forwarder_binding.h"
#include "script/forwarder_records.h"
#include "script/lua_manager.h"

namespace vorn {

const std::vector<std::string>& LuaBehaviourEvent::LuaFunctionNames() {
  static const std::vector<std::string> names = {
      "onEnable",          "start",           "update",          "fixedUpdate",        "lateUpdate",
      "onDisable",         "onDestroy",       "onBecameVisible", "onBecameInvisible",  "onCollisionEnter",
      "onCollisionStay",   "onCollisionExit", "onCollisionEnter2D", "onCollisionStay2D", "onCollisionExit2D",
      "onTriggerEnter",    "onTriggerStay",   "onTriggerExit",   "onTriggerEnter2D",   "onTriggerStay2D",
      "onTriggerExit2D",
  };
  return names;
}

// A component destroyed before it ever woke gets no OnDestroy.
LuaBehaviourEvent::~LuaBehaviourEvent() { UnbindForwarder(*this); }

lbind::TableRef LuaBehaviourEvent::luaTable() const { return BoundTableOf(*this); }

void LuaBehaviourEvent::set_luaTable(lbind::TableRef table) {
  LuaManager::AddLuaTableByInstanceID(GetInstanceID(), std::move(table), LuaFunctionNames(), isStatic);
}

void LuaBehaviourEvent::CallLuaFunction(std::string_view function) { Forward(function); }

void LuaBehaviourEvent::CallLuaFunction(std::string_view function, std::span<const lbind::Value> param) {
  LuaManager::CallLuaTableFunctionByInstanceID(*this, function, param);
}

bool LuaBehaviourEvent::bound() const { return LuaManager::GetLuaTableByInstanceID(GetInstanceID()) != nullptr; }

void LuaBehaviourEvent::Forward(std::string_view function) {
  LuaManager::CallLuaTableFunctionByInstanceID(*this, function);
}

void LuaBehaviourEvent::Forward(std::string_view function, const lbind::Value& argument) {
  LuaManager::CallLuaTableFunctionByInstanceID(*this, function, std::span<const lbind::Value>(&argument, 1));
}

// Records become Lua tables only when someone may receive them.
void LuaBehaviourEvent::ForwardCollision(std::string_view function, const kiln::Collision& c) {
  if (bound()) Forward(function, CollisionToLua(c));
}

void LuaBehaviourEvent::ForwardCollision2D(std::string_view function, const kiln::Collision2D& c) {
  if (bound()) Forward(function, Collision2DToLua(c));
}

void LuaBehaviourEvent::OnEnable() { Forward("onEnable"); }
void LuaBehaviourEvent::Start() { Forward("start"); }
void LuaBehaviourEvent::Update() { Forward("update"); }
void LuaBehaviourEvent::FixedUpdate() { Forward("fixedUpdate"); }
void LuaBehaviourEvent::LateUpdate() { Forward("lateUpdate"); }
void LuaBehaviourEvent::OnDisable() { Forward("onDisable"); }

void LuaBehaviourEvent::OnDestroy() {
  Forward("onDestroy");
  LuaManager::RemoveLuaTableByInstanceID(GetInstanceID());
}

void LuaBehaviourEvent::OnBecameVisible() { Forward("onBecameVisible"); }
void LuaBehaviourEvent::OnBecameInvisible() { Forward("onBecameInvisible"); }

void LuaBehaviourEvent::OnCollisionEnter(const kiln::Collision& c) { ForwardCollision("onCollisionEnter", c); }
void LuaBehaviourEvent::OnCollisionStay(const kiln::Collision& c) { ForwardCollision("onCollisionStay", c); }
void LuaBehaviourEvent::OnCollisionExit(const kiln::Collision& c) { ForwardCollision("onCollisionExit", c); }
void LuaBehaviourEvent::OnCollisionEnter2D(const kiln::Collision2D& c) { ForwardCollision2D("onCollisionEnter2D", c); }
void LuaBehaviourEvent::OnCollisionStay2D(const kiln::Collision2D& c) { ForwardCollision2D("onCollisionStay2D", c); }
void LuaBehaviourEvent::OnCollisionExit2D(const kiln::Collision2D& c) { ForwardCollision2D("onCollisionExit2D", c); }
void LuaBehaviourEvent::OnTriggerEnter(kiln::Collider& other) { Forward("onTriggerEnter", lbind::Value(&other)); }
void LuaBehaviourEvent::OnTriggerStay(kiln::Collider& other) { Forward("onTriggerStay", lbind::Value(&other)); }
void LuaBehaviourEvent::OnTriggerExit(kiln::Collider& other) { Forward("onTriggerExit", lbind::Value(&other)); }
void LuaBehaviourEvent::OnTriggerEnter2D(kiln::Collider2D& other) { Forward("onTriggerEnter2D", lbind::Value(&other)); }
void LuaBehaviourEvent::OnTriggerStay2D(kiln::Collider2D& other) { Forward("onTriggerStay2D", lbind::Value(&other)); }
void LuaBehaviourEvent::OnTriggerExit2D(kiln::Collider2D& other) { Forward("onTriggerExit2D", lbind::Value(&other)); }

}  // namespace vorn
