#pragma once
// The UI layer's components by name, for templates and AddComponent(name).

namespace kiln {
class TypeRegistry;
}

namespace vorn {

void RegisterUiTypes(kiln::TypeRegistry& types);

}  // namespace vorn
