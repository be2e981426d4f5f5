/*
 * Turns camera rig events into calls on the Lua table bound under this component's instance id. A
 * rig listener calls a CallLua method, which hands Forward a fixed place in the name list, and
 * LuaManager calls the function declared there. Until set_luaTable has bound a table, these calls
 * do nothing.
 */
#include "script/camera_brain_forwarder.h"

#include "ext/camrig/camera_brain.h"
#include "kiln/object.h"
#include "script/forwarder_binding.h"
#include "script/lua_manager.h"

namespace vorn {

const std::vector<std::string>& CameraBrainLuaEvent::LuaFunctionNames() {
  // Order matters, since Forward(1) means "cameraActivated". The list is static because bound
  // tables view it and LuaManager compares its address.
  static const std::vector<std::string> names = {"cameraCut", "cameraActivated", "cameraLateCut"};
  return names;
}

CameraBrainLuaEvent::~CameraBrainLuaEvent() { UnbindForwarder(*this); }

lbind::TableRef CameraBrainLuaEvent::luaTable() const { return BoundTableOf(*this); }

void CameraBrainLuaEvent::set_luaTable(lbind::TableRef table) {
  LuaManager::AddLuaTableByInstanceID(GetInstanceID(), std::move(table), DeclaredNames::View(LuaFunctionNames()),
                                      isStatic);
}

// Places in LuaFunctionNames().
void CameraBrainLuaEvent::CallLuaCameraCutFunc() { Forward(0); }
void CameraBrainLuaEvent::CallLuaCameraActivatedFunc() { Forward(1); }
void CameraBrainLuaEvent::CallLuaCameraLateCutFunc() { Forward(2); }

void CameraBrainLuaEvent::Forward(uint32_t index) {
  // binding_ keeps the found table between events; LuaManager reloads it once any binding has
  // changed.
  LuaManager::CallLuaTableFunctionByInstanceID(*this, DeclaredName{&LuaFunctionNames(), index}, binding_);
}

void CameraBrainLuaEvent::OnDestroy() { LuaManager::RemoveLuaTableByInstanceID(GetInstanceID()); }

void BindCameraRigEvents(ext::camrig::CameraBrain& brain, CameraBrainLuaEvent& forwarder) {
  // The listeners capture a Ref and skip the call when it gives null.
  kiln::Ref<CameraBrainLuaEvent> target(&forwarder);
  brain.m_CameraCutEvent().AddListener(forwarder, [target](ext::camrig::CameraBrain&) {
    if (CameraBrainLuaEvent* f = target.get()) f->CallLuaCameraCutFunc();
  });
  brain.m_CameraActivatedEvent().AddListener(
      forwarder, [target](ext::camrig::VirtualCamera*, ext::camrig::VirtualCamera*) {
        if (CameraBrainLuaEvent* f = target.get()) f->CallLuaCameraActivatedFunc();
      });
}

}  // namespace vorn
