#pragma once
// An engine set up as the screens find it at start-up: the loading UI root
// (tagged "LQuarl") with its camera, the core object that finds it, and
// screen templates made from descriptions through the UI layer's object
// maker, counting what was asked for.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/vorn_core.h"
#include "kiln/assets/object_template.h"
#include "quarl/quarl_fixture.h"
#include "ui/ui_resource_objects.h"
#include "ui/ui_wiring.h"

namespace vorn_test {

// Templates by resource path, built once into prototypes and copied.
class ScreenTemplates : public vorn::UiResourceObjects {
 public:
  std::map<std::string, nlohmann::json> nodes;
  std::map<std::string, int> asked;

  kiln::GameObject* AddGameObject(kiln::Transform* parent, std::string_view path) override {
    const std::string key(path);
    ++asked[key];
    const auto node = nodes.find(key);
    if (node == nodes.end()) return nullptr;
    kiln::Engine& engine = kiln::CurrentEngine();
    auto& prototype = prototypes_[key];
    if (!prototype) prototype = &kiln::BuildTemplatePrototype(engine, node->second, key);
    kiln::GameObject& made = kiln::Instantiate(*prototype.get(), parent, false);
    made.set_name(prototype->name());
    return &made;
  }

 private:
  std::map<std::string, kiln::Ref<kiln::GameObject>> prototypes_;
};

class ScreenFixture : public QuarlFixture {
 protected:
  ScreenFixture() {
    vorn::RegisterScreenTypes(engine.types());
    vorn::UiResourceObjects::Set(engine, templates);
    root_object = &MakeRoot("UIRoot").gameObject();
    root_object->set_tag("LQuarl");
    engine.CreateGameObject("VornCore").AddComponent<vorn::VornCore>();
  }

  // A bare screen template: a panel, at a z that the manager must replace.
  static nlohmann::json PanelTemplate(const std::string& name) {
    return {{"name", name},
            {"position", {3, 4, 50}},
            {"components", {{{"type", "UIPanel"}}}}};
  }
  void AddTemplate(const std::string& name, nlohmann::json node) {
    templates->nodes["Loading/Asset/" + name] = std::move(node);
  }
  int Asked(const std::string& path) { return templates->asked[path]; }

  std::shared_ptr<ScreenTemplates> templates = std::make_shared<ScreenTemplates>();
  kiln::GameObject* root_object = nullptr;
};

}  // namespace vorn_test
