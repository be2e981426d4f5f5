/*
 * Defines Object's destructor and its type name lookup in the engine's registry.
 */
#include "kiln/object.h"

#include "kiln/engine.h"

namespace kiln {

Object::~Object() = default;

std::string_view Object::type_name() const {
  // engine_ starts as null, hence the fallback name.
  return engine_ ? engine_->types().NameOf(*this) : std::string_view("Object");
}

}  // namespace kiln
