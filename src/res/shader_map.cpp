#include "res/shader_map.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "kiln/type_registry.h"

namespace vorn {

void ShaderMap::ReadProperties(const nlohmann::json& properties) {
  if (!properties.is_object()) throw std::invalid_argument("properties are not an object");
  // Both lists are read before either is kept, so a bad one leaves the map whole.
  auto names = kiln::TextListProperty(properties, "shaderNames");
  auto paths = kiln::TextListProperty(properties, "shaderPaths");
  shaderNames = std::move(names);
  shaderPaths = std::move(paths);
}

nlohmann::json ShaderMap::WriteProperties() const {
  return nlohmann::json{{"shaderNames", shaderNames}, {"shaderPaths", shaderPaths}};
}

void ShaderMap::RegisterType(kiln::TypeRegistry& types) { types.RegisterOnce<ShaderMap>("ShaderMap"); }

}  // namespace vorn
