#pragma once
// Script API of the event forwarders: LuaBehaviourEvent, CameraBrainLuaEvent,
// LuaParticleEvent, LuaAnimationEvent, ClearDepthNotify, the delegate types
// "LuaParticleEvent_GameObjectDelegate" and "LuaAnimationEvent_StringDelegate",
// and the engine classes their events carry (GameObject, Collider, Collider2D,
// the vector values).

namespace lbind {
class State;
}

namespace vorn {

void RegisterForwarders(lbind::State& state);

}  // namespace vorn
