#pragma once
// Components whose properties come from an object template or a scene file
// implement this, so templates can fill them and copies can carry them.
//
// A property that names an object is written as {"$id": instanceId} (see
// ObjectRef); in template files it may also be {"$asset": "name", "$type":
// "Texture2D"}, which the loader turns into an id before the component sees it.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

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
// The list of texts under `key` (empty when absent); throws
// std::invalid_argument when it is not a list of texts, so a component can
// read all its lists before keeping any.
std::vector<std::string> TextListProperty(const nlohmann::json& properties, const char* key);

}  // namespace kiln
