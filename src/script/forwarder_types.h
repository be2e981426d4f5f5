#pragma once
// The forwarders' engine type names, so scenes and scripts can add them by
// name ("LuaBehaviourEvent", ...). Registering again is harmless.

namespace kiln {
class TypeRegistry;
}

namespace vorn {

void RegisterForwarderTypes(kiln::TypeRegistry& types);

}  // namespace vorn
