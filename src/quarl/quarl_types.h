#pragma once
// Registers the toolkit's components under their names, so templates and
// scripts can add and find them by name. Safe to call more than once.

namespace kiln {
class TypeRegistry;
}

namespace quarl {

void RegisterQuarlTypes(kiln::TypeRegistry& types);

}  // namespace quarl
