#pragma once
// Components whose properties come from an object template or a scene file
// implement this, so templates can fill them and copies can carry them.
//
// A property that names an object is written as {"$id": instanceId} (see
// ObjectRef); in template files it may also be {"$asset": "name", "$type":
// "Texture2D"}, which the loader turns into an id before the component sees it.

#include <nlohmann/json_fwd.hpp>

namespace kiln {

class Engine;
class Object;

class AuthoredComponent {
 public:
  virtual ~AuthoredComponent() = default;
  virtual void ReadProperties(const nlohmann::json& properties) = 0;
  virtual nlohmann::json WriteProperties() const = 0;
};

// {"$id": id}, or null for no object.
nlohmann::json ObjectRef(const Object* object);
// The object an ObjectRef names, or null when it is gone or the value is
// not a reference.
Object* ResolveObjectRef(Engine& engine, const nlohmann::json& ref);

}  // namespace kiln
