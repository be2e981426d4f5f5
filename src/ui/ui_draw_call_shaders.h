#pragma once
// The pairs of UI shader names (a base shader and the stencil variant that
// replaces it), read once per run from the resource
// "Materials/Common/UIDrawCallShaders" and asked by the toolkit's draw
// calls. A table whose lists differ in length keeps only the pairs both
// lists have (and says so). Before a successful Init every lookup answers
// the empty string; a failed Init is tried again by the next. Main thread.

#include <string>
#include <string_view>
#include <vector>

#include "kiln/assets/material.h"
#include "kiln/assets/authored_component.h"
#include "kiln/behaviour.h"

namespace vorn {

class UIDrawCallShaders : public kiln::Behaviour, public kiln::AuthoredComponent {
 public:
  static constexpr std::string_view kPath = "Materials/Common/UIDrawCallShaders";

  std::vector<std::string> OriginalShaders;
  std::vector<std::string> ReplaceShaders;

  // {"OriginalShaders", "ReplaceShaders": lists of shader names}
  void ReadProperties(const nlohmann::json& properties) override;
  nlohmann::json WriteProperties() const override;

  // The run's copies (per engine).
  struct Table {
    bool Inited = false;
    std::vector<std::string> StaticOriginalShaders;
    std::vector<std::string> StaticReplaceShaders;
  };
  static Table& table();

  static void Init(kiln::Transform* node);
  static std::string GetReplaceShader(std::string_view shaderName);
  static std::string GetOriginalShader(std::string_view shaderName);
};

// What the render pipeline's before-opaque pass asks for its UI blit.
class IBeforeOpaquePassStub {
 public:
  virtual ~IBeforeOpaquePassStub() = default;
  virtual kiln::Material* GetProperMaterial() const = 0;
};

class UIBlitMatHolder : public kiln::Behaviour, public IBeforeOpaquePassStub {
 public:
  kiln::Ref<kiln::Material> UIBlitMaterial;
  kiln::Material* GetProperMaterial() const override { return UIBlitMaterial.get(); }
};

}  // namespace vorn
