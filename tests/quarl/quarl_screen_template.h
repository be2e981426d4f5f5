#pragma once
// A dialog screen as a template: a panel anchored 5 units past the root's
// edges, a background, two buttons whose clicks call "OnClick" on the
// screen, an icon over the first button, a name field, a header anchored
// to the top and a clipped vertical list of six items that drag it.

#include <string>

#include <nlohmann/json.hpp>

namespace vorn_test {

inline nlohmann::json SingleLine(nlohmann::json label) {
  label["properties"]["multiLine"] = false;
  return label;
}

// `atlas_a` and `atlas_b`: instance ids of UIAtlas components.
inline nlohmann::json ScreenTemplate(int atlas_a, int atlas_b) {
  using nlohmann::json;
  const json a = {{"$id", atlas_a}}, b = {{"$id", atlas_b}};
  auto sprite = [](int depth, int w, int h, const json& atlas, const char* name) {
    return json{{"type", "UISprite"},
                {"properties", {{"depth", depth}, {"width", w}, {"height", h}, {"atlas", atlas}, {"spriteName", name}}}};
  };
  auto label = [](int depth, const char* text, int overflow) {
    return json{{"type", "UILabel"},
                {"properties", {{"depth", depth}, {"text", text}, {"fontSize", 40}, {"overflowMethod", overflow},
                                {"width", 580}, {"height", 60}}}};
  };
  auto button = [&](const char* name, float y) {
    return json{{"name", name},
                {"position", {0, y, 0}},
                {"components",
                 {sprite(1, 300, 100, a, "button"),
                  {{"type", "UIButton"}, {"properties", {{"onClick", {{{"target", {{"$path", ".."}}}, {"method", "OnClick"}}}}}}}}},
                {"children", {{{"name", "label"}, {"components", {label(3, name == std::string("btn_yes") ? "Yes" : "No", 2)}}}}}};
  };
  json items = json::array();
  for (int i = 0; i < 6; ++i)
    items.push_back({{"name", "item" + std::to_string(i)},
                     {"position", {0, 100 - 110 * i, 0}},
                     {"components", {sprite(0, 480, 100, a, "item"), {{"type", "UIDragScrollView"}}}}});
  const json edge = {{"$path", ".."}};
  return {
      {"name", "ui_alert"},
      {"components",
       {{{"type", "UIPanel"},
         {"properties",
          {{"depth", 1},
           {"leftTarget", edge}, {"leftRelative", 0}, {"leftAbsolute", -5},
           {"bottomTarget", edge}, {"bottomRelative", 0}, {"bottomAbsolute", -5},
           {"rightTarget", edge}, {"rightRelative", 1}, {"rightAbsolute", 5},
           {"topTarget", edge}, {"topRelative", 1}, {"topAbsolute", 5}}}}}},
      {"children",
       {{{"name", "bg"},
         {"components",
          {{{"type", "UISprite"},
            {"properties", {{"depth", 0}, {"width", 800}, {"height", 1200}, {"atlas", a}, {"spriteName", "frame"},
                            {"raycastTarget", true}}}}}}},
        {{"name", "header"},
         {"components",
          {{{"type", "UIWidget"},
            {"properties",
             {{"leftTarget", edge}, {"leftRelative", 0}, {"leftAbsolute", 10},
              {"rightTarget", edge}, {"rightRelative", 1}, {"rightAbsolute", -10},
              {"bottomTarget", edge}, {"bottomRelative", 1}, {"bottomAbsolute", -110},
              {"topTarget", edge}, {"topRelative", 1}, {"topAbsolute", -10}}}}}}},
        button("btn_yes", -300),
        button("btn_no", -450),
        {{"name", "icon"}, {"position", {100, -300, 0}}, {"components", {sprite(2, 100, 100, b, "star")}}},
        {{"name", "name_input"},
         {"position", {0, 300, 0}},
         {"components",
          {sprite(4, 600, 80, a, "field"),
           {{"type", "UIInput"}, {"properties", {{"label", {{"$path", "label"}}}, {"characterLimit", 12}}}}}},
         {"children", {{{"name", "label"}, {"components", {SingleLine(label(5, "Name", 1))}}}}}},
        {{"name", "list"},
         {"components",
          {{{"type", "UIPanel"}, {"properties", {{"depth", 2}, {"clipping", 1}, {"baseClipRegion", {0, 0, 500, 300}}}}},
           {{"type", "UIScrollView"}, {"properties", {{"movement", 1}}}}}},
         {"children", items}}}}};
}

}  // namespace vorn_test
