#pragma once
// LuaBehaviourEvent: forwards an object's engine events (enable, frames,
// physics steps, visibility, contacts, destruction) to the named functions
// of the Lua table that scripts bind to it. The table lives in the Lua
// host's per-object map under this component's own instance id, so two
// forwarders on one object have their own tables and error counts.
// Destruction calls "onDestroy" and then unbinds.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/behaviour.h"
#include "kiln/physics_events.h"
#include "lbind/refs.h"
#include "lbind/value.h"
#include "script/lua_manager.h"

namespace vorn {

class LuaBehaviourEvent : public kiln::Behaviour, public kiln::PhysicsEventReceiver {
 public:
  // The 21 declared names, in their fixed order.
  static const std::vector<std::string>& LuaFunctionNames() {
    // Inline: every forwarded event asks for it.
    static const std::vector<std::string> names = MakeLuaFunctionNames();
    return names;
  }

  ~LuaBehaviourEvent() override;

  // The table bound to this component (a second reference), or an empty one.
  lbind::TableRef luaTable() const;
  // Binds with the shared names and the current isStatic; empty unbinds.
  void set_luaTable(lbind::TableRef table);

  void CallLuaFunction(std::string_view function);
  void CallLuaFunction(std::string_view function, std::span<const lbind::Value> param);

  bool isStatic = false;

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;

  void OnCollisionEnter(const kiln::Collision& c) override;
  void OnCollisionStay(const kiln::Collision& c) override;
  void OnCollisionExit(const kiln::Collision& c) override;
  void OnCollisionEnter2D(const kiln::Collision2D& c) override;
  void OnCollisionStay2D(const kiln::Collision2D& c) override;
  void OnCollisionExit2D(const kiln::Collision2D& c) override;
  void OnTriggerEnter(kiln::Collider& other) override;
  void OnTriggerStay(kiln::Collider& other) override;
  void OnTriggerExit(kiln::Collider& other) override;
  void OnTriggerEnter2D(kiln::Collider2D& other) override;
  void OnTriggerStay2D(kiln::Collider2D& other) override;
  void OnTriggerExit2D(kiln::Collider2D& other) override;

 private:
  static std::vector<std::string> MakeLuaFunctionNames();
  // Places in LuaFunctionNames().
  enum Event : uint32_t {
    kOnEnable, kStart, kUpdate, kFixedUpdate, kLateUpdate, kOnDisable, kOnDestroy, kOnBecameVisible,
    kOnBecameInvisible, kOnCollisionEnter, kOnCollisionStay, kOnCollisionExit, kOnCollisionEnter2D,
    kOnCollisionStay2D, kOnCollisionExit2D, kOnTriggerEnter, kOnTriggerStay, kOnTriggerExit, kOnTriggerEnter2D,
    kOnTriggerStay2D, kOnTriggerExit2D,
  };
  void Forward(Event event);
  void Forward(Event event, const lbind::Value& argument);
  void ForwardCollision(Event event, const kiln::Collision& c);
  void ForwardCollision2D(Event event, const kiln::Collision2D& c);
  bool bound() const;

  LuaManager::BindingCache binding_;
};

}  // namespace vorn
