/*
 * Binds the shader cache's static operations to Lua directly, without adapters.
 */
#include "res/wrap_shader_cache.h"

#include "kiln/assets/shader.h"
#include "lbind/lbind.h"
#include "res/shader_cache.h"

namespace vorn {

void RegisterShaderCache(lbind::State& state) {
  lbind::Module global = state.Global();
  // Declared without members: this registration only gives shader values a type in Lua.
  global.Class<kiln::Shader>("Shader");
  global.Class<ShaderCache>("ShaderCache")
      .Static<&ShaderCache::Initialize>("Initialize")
      .Static<&ShaderCache::LoadShaders>("LoadShaders")
      .Static<&ShaderCache::LoadShader>("LoadShader")
      .Static<&ShaderCache::Clear>("Clear");
}

}  // namespace vorn
