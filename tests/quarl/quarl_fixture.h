#pragma once
// An engine with the toolkit's types, a portrait phone screen, and helpers
// to build UI from templates and to touch it through the engine's input.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kiln/assets/object_template.h"
#include "kiln/engine.h"
#include "quarl/quarl_types.h"
#include "quarl/ui_camera.h"
#include "quarl/ui_layout.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_root.h"
#include "quarl/ui_tools.h"
#include "quarl/ui_widget.h"
#include "support/log_capture.h"

namespace vorn_test {

class QuarlFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 30;

  QuarlFixture() {
    engine.MakeCurrent();
    quarl::RegisterQuarlTypes(engine.types());
    engine.screen().width = 1080;
    engine.screen().height = 1920;
  }

  void Frame(double dt = kFrame) { engine.step(dt); }
  void Frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.step(dt);
  }

  // A root designed for 1080 x 1920 with its event camera.
  quarl::UIRoot& MakeRoot(const std::string& name = "UIRoot") {
    kiln::GameObject& go = engine.CreateGameObject(name);
    auto& root = go.AddComponent<quarl::UIRoot>();
    kiln::GameObject& camera = engine.CreateGameObject("Camera");
    camera.transform().SetParent(&go.transform(), false);
    camera.AddComponent<quarl::UICamera>();
    return root;
  }

  // A panel under a new root, for widgets to go in.
  kiln::GameObject& PanelUnderRoot() {
    kiln::GameObject& go = Child(MakeRoot().gameObject(), "panel");
    go.AddComponent<quarl::UIPanel>();
    return go;
  }

  kiln::GameObject& Child(kiln::GameObject& parent, const std::string& name) {
    kiln::GameObject& go = engine.CreateGameObject(name);
    go.transform().SetParent(&parent.transform(), false);
    return go;
  }

  // A template prototype from its description, then a copy under `parent`.
  kiln::GameObject& Instantiate(const nlohmann::json& node, kiln::GameObject& parent) {
    EXPECT_EQ(kiln::ValidateTemplate(node), "");
    kiln::GameObject& prototype = kiln::BuildTemplatePrototype(engine, node, node.value("name", std::string("t")));
    return quarl::AddChild(parent, prototype);
  }

  // Where the middle of a widget is on the screen, in pixels.
  kiln::Vector2 ScreenPoint(const quarl::UIWidget& w) {
    const quarl::Corners c = w.worldCorners();
    return ScreenPoint((c[0] + c[2]) * 0.5f);
  }
  kiln::Vector2 ScreenPoint(const kiln::Vector3& world) {
    const quarl::UIRoot* root = quarl::UIRoot::list().front();
    const kiln::Vector3 local = root->transform().InverseTransformPoint(world);
    const float adj = root->pixelSizeAdjustment();
    return {local.x / adj + static_cast<float>(engine.screen().width) * 0.5f,
            local.y / adj + static_cast<float>(engine.screen().height) * 0.5f};
  }

  // A finger down, moved in steps of one frame each, and up.
  void Tap(kiln::Vector2 at, int finger = 0) {
    engine.input().BeginTouch(finger, at);
    Frame();
    engine.input().EndTouch(finger);
    Frame();
  }
  void Drag(kiln::Vector2 from, kiln::Vector2 by, int steps, bool release = true, int finger = 0) {
    engine.input().BeginTouch(finger, from);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(steps);
      engine.input().MoveTouch(finger, {from.x + by.x * f, from.y + by.y * f});
      Frame();
    }
    if (!release) return;
    engine.input().EndTouch(finger);
    Frame();
  }

  kiln::Engine engine;
  // Logged errors and warnings (template faults, missing fonts).
  LogCapture problems{engine, {kiln::LogType::Error, kiln::LogType::Assert, kiln::LogType::Warning,
                               kiln::LogType::Exception}};
};

}  // namespace vorn_test
