/*
 * Passes the name to Shader::Find and keeps no result here.
 */
#include "res/shader_source.h"

#include "kiln/assets/shader.h"

namespace vorn {

kiln::Shader* FindRuntimeShader(kiln::Engine& engine, std::string_view name) {
  return kiln::Shader::Find(engine, name);
}

}  // namespace vorn
