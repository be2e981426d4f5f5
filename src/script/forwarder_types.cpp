#include "script/forwarder_types.h"

#include "kiln/type_registry.h"
#include "script/animation_event_forwarder.h"
#include "script/behaviour_event_forwarder.h"
#include "script/camera_brain_forwarder.h"
#include "script/clear_depth_forwarder.h"
#include "script/particle_event_forwarder.h"

namespace vorn {
namespace {

template <class T>
void RegisterOnce(kiln::TypeRegistry& types, const char* name) {
  if (!types.FindByName(name)) types.Register<T>(name);
}

}  // namespace

void RegisterForwarderTypes(kiln::TypeRegistry& types) {
  RegisterOnce<LuaBehaviourEvent>(types, "LuaBehaviourEvent");
  RegisterOnce<CameraBrainLuaEvent>(types, "CameraBrainLuaEvent");
  RegisterOnce<LuaParticleEvent>(types, "LuaParticleEvent");
  RegisterOnce<LuaAnimationEvent>(types, "LuaAnimationEvent");
  RegisterOnce<ClearDepthNotify>(types, "ClearDepthNotify");
}

}  // namespace vorn
