/*
 * Pairs five component classes with type names in the given registry. The string, not the C++
 * identifier, is what gets registered, so renaming a class alone leaves its registered name
 * unchanged.
 */
#include "script/forwarder_types.h"

#include "kiln/type_registry.h"
#include "script/animation_event_forwarder.h"
#include "script/behaviour_event_forwarder.h"
#include "script/camera_brain_forwarder.h"
#include "script/clear_depth_forwarder.h"
#include "script/particle_event_forwarder.h"

namespace vorn {

void RegisterForwarderTypes(kiln::TypeRegistry& types) {
  types.RegisterOnce<LuaBehaviourEvent>("LuaBehaviourEvent");
  types.RegisterOnce<CameraBrainLuaEvent>("CameraBrainLuaEvent");
  types.RegisterOnce<LuaParticleEvent>("LuaParticleEvent");
  types.RegisterOnce<LuaAnimationEvent>("LuaAnimationEvent");
  types.RegisterOnce<ClearDepthNotify>("ClearDepthNotify");
}

}  // namespace vorn
