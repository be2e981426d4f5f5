#pragma once
// Where materials made at run time get their shaders by name. The engine's
// own lookup answers for now; the shader cache takes this over once it
// exists, so callers need not change.

#include <string_view>

namespace kiln {
class Engine;
class Shader;
}  // namespace kiln

namespace vorn {

// Null when no shader has that name.
kiln::Shader* FindRuntimeShader(kiln::Engine& engine, std::string_view name);

}  // namespace vorn
