#include "res/shader_map.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "kiln/type_registry.h"

namespace vorn {
namespace {

std::vector<std::string> ReadNames(const nlohmann::json& properties, const char* key) {
  std::vector<std::string> out;
  auto it = properties.find(key);
  if (it == properties.end()) return out;
  if (!it->is_array()) throw std::invalid_argument(std::string(key) + " is not a list");
  out.reserve(it->size());
  for (const auto& each : *it) {
    if (!each.is_string()) throw std::invalid_argument(std::string(key) + " holds a value that is not text");
    out.push_back(each.get<std::string>());
  }
  return out;
}

}  // namespace

void ShaderMap::ReadProperties(const nlohmann::json& properties) {
  if (!properties.is_object()) throw std::invalid_argument("properties are not an object");
  // Both lists are read before either is kept, so a bad one leaves the map whole.
  auto names = ReadNames(properties, "shaderNames");
  auto paths = ReadNames(properties, "shaderPaths");
  shaderNames = std::move(names);
  shaderPaths = std::move(paths);
}

nlohmann::json ShaderMap::WriteProperties() const {
  return nlohmann::json{{"shaderNames", shaderNames}, {"shaderPaths", shaderPaths}};
}

void ShaderMap::RegisterType(kiln::TypeRegistry& types) { types.RegisterOnce<ShaderMap>("ShaderMap"); }

}  // namespace vorn
