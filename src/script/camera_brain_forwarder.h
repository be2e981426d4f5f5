#pragma once
// CameraBrainLuaEvent: sits on the camera rig brain's object and forwards
// the rig's camera changes to "cameraCut", "cameraActivated" and
// "cameraLateCut" of the bound Lua table (the Lua host's per-object table
// under this component's instance id). Destruction unbinds, so a binding
// never outlives its component.

#include <string>
#include <vector>

#include "kiln/behaviour.h"
#include "lbind/refs.h"
#include "script/lua_manager.h"

namespace ext::camrig {
class CameraBrain;
}

namespace vorn {

class CameraBrainLuaEvent : public kiln::Behaviour {
 public:
  static const std::vector<std::string>& LuaFunctionNames();

  ~CameraBrainLuaEvent() override;

  lbind::TableRef luaTable() const;
  void set_luaTable(lbind::TableRef table);

  void CallLuaCameraCutFunc();
  void CallLuaCameraActivatedFunc();
  void CallLuaCameraLateCutFunc();

  bool isStatic = false;

 protected:
  void OnDestroy() override;

 private:
  void Forward(uint32_t index);
  LuaManager::BindingCache binding_;
};

// What a scene binds: the brain's camera-cut event to CallLuaCameraCutFunc
// and its camera-activated event to CallLuaCameraActivatedFunc. The
// listeners belong to the forwarder and go with it.
void BindCameraRigEvents(ext::camrig::CameraBrain& brain, CameraBrainLuaEvent& forwarder);

}  // namespace vorn
