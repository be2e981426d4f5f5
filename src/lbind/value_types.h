#pragma once
// Registers the engine's value types (kiln::Vector2, Vector3, Vector4,
// Quaternion, Color, Color32) as Lua classes with fields, constructors and
// arithmetic metamethods: `Vector3.New(1, 2, 3) + v`, `v * 2`, `-v`, `==`.

namespace lbind {

class Module;

void RegisterValueTypes(Module& module);

}  // namespace lbind
