#pragma once
// ShaderMap: the list a shader package carries of the shaders it holds,
// on the object template "assets/hotres/shaders/{folder}/map.prefab". The
// two lists are parallel: the name of each shader and its asset path inside
// the package. They are filled when packages are built.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "kiln/assets/authored_component.h"
#include "kiln/component.h"

namespace kiln {
class TypeRegistry;
}

namespace vorn {

class ShaderMap : public kiln::Component, public kiln::AuthoredComponent {
 public:
  std::vector<std::string> shaderNames;
  std::vector<std::string> shaderPaths;

  // Filled at package build time; nothing to do at run time.
  void SetupShaderNamesAndPaths() {}

  // Throws on lists that are not lists of strings; the template loader
  // logs that and leaves the map empty.
  void ReadProperties(const nlohmann::json& properties) override;
  nlohmann::json WriteProperties() const override;

  // Makes "ShaderMap" known to templates (once per engine).
  static void RegisterType(kiln::TypeRegistry& types);
};

}  // namespace vorn
