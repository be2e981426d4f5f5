#pragma once
// Script API of the object extension helpers: TransformExt, ComponentExt and
// GameObjectExt as methods of "Transform", "Component" and "GameObject",
// and the class "InputStaticExt".

namespace lbind {
class State;
}

namespace vorn {

void RegisterTransformExt(lbind::State& state);

}  // namespace vorn
