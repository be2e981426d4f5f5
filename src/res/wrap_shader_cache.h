#pragma once
// Script API of the shader cache: the class "ShaderCache".

namespace lbind {
class State;
}

namespace vorn {

void RegisterShaderCache(lbind::State& state);

}  // namespace vorn
