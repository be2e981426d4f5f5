#pragma once
// An engine set up as the screens find it at start-up: the loading UI root
// (tagged "LQuarl") with its camera, the core object that finds it, and
// screen templates made from descriptions through the UI layer's object
// maker, counting what was asked for.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/vorn_core.h"
#include "kiln/assets/object_template.h"
#include "quarl/quarl_fixture.h"
#include "quarl/ui_button.h"
#include "ui/ui_resource_objects.h"
#include "ui/ui_wiring.h"

namespace vorn_test {

// Templates by resource path, built once into prototypes and copied.
class ScreenTemplates : public vorn::UiResourceObjects {
 public:
  std::map<std::string, int> asked;
  // Told of every path asked for, before the object is made.
  std::function<void(const std::string&)> on_make;

  // A null node takes the template away.
  void Set(const std::string& path, nlohmann::json node) {
    prototypes_.erase(path);
    if (node.is_null()) nodes_.erase(path);
    else nodes_[path] = std::move(node);
  }

  kiln::GameObject* AddGameObject(kiln::Transform* parent, std::string_view path) override {
    const std::string key(path);
    ++asked[key];
    if (on_make) on_make(key);
    const auto node = nodes_.find(key);
    if (node == nodes_.end()) return nullptr;
    kiln::Engine& engine = kiln::CurrentEngine();
    auto& prototype = prototypes_[key];
    if (!prototype) prototype = &kiln::BuildTemplatePrototype(engine, node->second, node->second.value("name", key));
    kiln::GameObject& made = kiln::Instantiate(*prototype.get(), parent, false);
    made.set_name(prototype->name());
    return &made;
  }

 private:
  std::map<std::string, nlohmann::json> nodes_;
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

public:
  // A bare screen template: a panel, at a z that the manager must replace.
  static nlohmann::json PanelTemplate(const std::string& name) {
    return {{"name", name},
            {"position", {3, 4, 50}},
            {"components", {{{"type", "UIPanel"}}}}};
  }
  static nlohmann::json Link(const std::string& path) { return {{"$path", path}}; }
  static nlohmann::json Label(int height, int overflow = 1) {
    return {{"type", "UILabel"},
            {"properties", {{"fontSize", 30}, {"width", 600}, {"height", height}, {"overflowMethod", overflow}}}};
  }
  // A control whose click calls `method` on the screen (its parent).
  static nlohmann::json Button(const std::string& name, float x, const std::string& method) {
    return {{"name", name},
            {"position", {x, -200, 0}},
            {"components",
             {{{"type", "UISprite"}, {"properties", {{"width", 300}, {"height", 100}}}},
              {{"type", "UIButton"}, {"properties", {{"onClick", {{{"target", Link("..")}, {"method", method}}}}}}}}},
            {"children", {{{"name", "label"}, {"components", {Label(40)}}}}}};
  }
  // A dialog: title, message (of the given height and overflow), background,
  // yes, no and close controls, and the screen component linked to them.
  static nlohmann::json DialogTemplate(const std::string& name, const std::string& component,
                                       nlohmann::json properties, int message_height = 40, int overflow = 1) {
    nlohmann::json node = PanelTemplate(name);
    node["components"].push_back({{"type", component}, {"properties", std::move(properties)}});
    node["children"] = {
        {{"name", "bg"}, {"components", {{{"type", "UISprite"}, {"properties", {{"width", 800}, {"height", 534}}}}}}},
        {{"name", "title"}, {"components", {Label(40)}}},
        {{"name", "message"}, {"components", {Label(message_height, overflow)}}},
        Button("btn_yes", -100, "OnClick"),
        Button("btn_no", 100, "OnClick"),
        Button("btn_close", 300, "OnClickClose")};
    return node;
  }
  // The screen's control of that name, clicked.
  static void Click(kiln::GameObject& screen, const std::string& control) {
    kiln::Transform* at = screen.transform().Find(control);
    ASSERT_NE(at, nullptr) << control;
    at->gameObject().GetComponent<quarl::UIButton>()->onClick->Execute(&at->gameObject());
  }

protected:
  void AddTemplate(const std::string& name, nlohmann::json node) {
    templates->Set("Loading/Asset/" + name, std::move(node));
  }
  int Asked(const std::string& path) { return templates->asked[path]; }

  std::shared_ptr<ScreenTemplates> templates = std::make_shared<ScreenTemplates>();
  kiln::GameObject* root_object = nullptr;
};

}  // namespace vorn_test
