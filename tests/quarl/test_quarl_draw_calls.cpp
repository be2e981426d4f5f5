#include "quarl/ui_draw_call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarl/ui_atlas.h"
#include "quarl/ui_hooks.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_texture.h"
#include "quarl_fixture.h"

namespace vorn_test {
namespace {

class StencilHooks : public quarl::UIHooks {
 public:
  std::vector<std::string> events;
  std::string ReplacementShader(std::string_view shader) override { return std::string(shader) + " (Stencil)"; }
  void OnPictureSet(quarl::UIWidget& w, quarl::PictureKind kind) override {
    events.push_back(w.gameObject().name() + " set " + std::to_string(static_cast<int>(kind)));
  }
  void OnWidgetDestroyed(quarl::UIWidget& w) override { events.push_back(w.gameObject().name() + " destroyed"); }
};

class QuarlDrawCalls : public QuarlFixture {
 protected:
  QuarlDrawCalls() {
    auto owned = std::make_unique<StencilHooks>();
    hooks = owned.get();
    quarl::SetHooks(engine, std::move(owned));
    root = &MakeRoot();
    panel = &Child(root->gameObject(), "panel").AddComponent<quarl::UIPanel>();
    atlas = &engine.CreateGameObject("atlas").AddComponent<quarl::UIAtlas>();
    atlas->spriteMaterial = &engine.CreateObject<kiln::Material>("atlas", kiln::Shader::Find(engine, "UI/Default"));
    atlas->spriteList = {{"a", 0, 0, 8, 8}};
  }
  quarl::UISprite& Sprite(const std::string& name, int depth, kiln::GameObject* parent = nullptr) {
    auto& s = Child(parent ? *parent : panel->gameObject(), name).AddComponent<quarl::UISprite>();
    s.set_atlas(atlas);
    s.set_spriteName("a");
    s.set_depth(depth);
    return s;
  }
  std::vector<std::string> Calls(const quarl::UIPanel& p) {
    std::vector<std::string> out;
    for (const auto& dc : p.drawCalls()) {
      std::string names;
      for (const auto& w : dc.widgets) names += (names.empty() ? "" : ",") + w->gameObject().name();
      out.push_back(names);
    }
    return out;
  }

  StencilHooks* hooks = nullptr;
  quarl::UIRoot* root = nullptr;
  quarl::UIPanel* panel = nullptr;
  quarl::UIAtlas* atlas = nullptr;
};

// Particles drawn in UI order stand in the draw order through a widget of
// their own; a stencilled widget must not share its neighbours' material.
TEST_F(QuarlDrawCalls, StencilledWidgetsAndOutsideRenderersGetTheirOwnDrawCalls) {
  Sprite("a", 0);
  quarl::UISprite& masked = Sprite("masked", 1);
  masked.stencilRef = 1;
  masked.stencilComp = quarl::StencilCompare::Equal;
  Sprite("b", 2);
  kiln::GameObject& fx = Child(panel->gameObject(), "fx");
  auto& renderer = fx.AddComponent<kiln::MeshRenderer>();
  auto& stand_in = fx.AddComponent<quarl::UIWidget>();
  stand_in.SetDimensions(2, 2);
  stand_in.set_depth(3);
  stand_in.customRenderer = true;
  stand_in.boundRenderer = &renderer;
  // Adding again is harmless: the binding code does it on every refresh.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(stand_in.AddToPanel(), panel);
  Sprite("c", 4);
  Frame();
  EXPECT_EQ(Calls(*panel), (std::vector<std::string>{"a", "masked", "b", "fx", "c"}));
  EXPECT_EQ(panel->widgets().size(), 5u);
  const auto& calls = panel->drawCalls();
  EXPECT_EQ(calls[1].shaderName, "UI/Default (Stencil)");
  EXPECT_EQ(calls[1].stencilComp, 3);
  EXPECT_EQ(calls[0].shaderName, "UI/Default");
  EXPECT_EQ(calls[3].renderer.get(), &renderer);
  EXPECT_EQ(calls[3].triangleCount, 0);
  EXPECT_EQ(calls[4].renderQueue, calls[3].renderQueue + 1);
}

TEST_F(QuarlDrawCalls, ClearHiddenAndEmptyWidgetsDrawNothing) {
  Sprite("shown", 0);
  Sprite("clear", 1).set_alpha(0);
  Sprite("disabled", 2).set_enabled(false);
  Sprite("inactive", 3).gameObject().SetActive(false);
  Sprite("unknown sprite", 4).set_spriteName("missing");
  Child(panel->gameObject(), "no texture").AddComponent<quarl::UITexture>();
  Frame();
  EXPECT_EQ(Calls(*panel), (std::vector<std::string>{"shown"}));
  panel->alpha = 0;
  Frame();
  EXPECT_TRUE(panel->drawCalls().empty());
}

TEST_F(QuarlDrawCalls, DrawCallMaterialsAreKeptForReuseAndClearedWhenUnused) {
  Sprite("a", 0);
  panel->clipping = quarl::UIPanel::Clipping::SoftClip;
  panel->baseClipRegion = {0, 0, 200, 100};
  Frame();
  const kiln::Ref<kiln::Material> drawn = panel->drawCalls().at(0).dynamicMaterial;
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->GetVector("_ClipRange0"), kiln::Vector4(0, 0, 200, 100));
  EXPECT_EQ(drawn->mainTexture(), nullptr);
  Frames(3);
  EXPECT_EQ(panel->drawCalls().at(0).dynamicMaterial.get(), drawn.get()) << "the same material each frame";

  panel->gameObject().SetActive(false);
  auto& materials = quarl::UIDrawCallMaterials::Of(engine);
  EXPECT_EQ(materials.unused(), 1u);
  EXPECT_TRUE(drawn) << "kept while unused";
  quarl::UIDrawCallMaterials::ClearUnused(engine);
  EXPECT_EQ(materials.unused(), 0u);
  EXPECT_FALSE(drawn);
  panel->gameObject().SetActive(true);
  Frame();
  EXPECT_TRUE(panel->drawCalls().at(0).dynamicMaterial) << "made again";
}

TEST_F(QuarlDrawCalls, PanelsDrawInTheOrderOfTheirDepths) {
  Sprite("low", 0);
  auto& top = Child(root->gameObject(), "top").AddComponent<quarl::UIPanel>();
  top.set_depth(-1);
  Sprite("first", 0, &top.gameObject());
  Frame();
  EXPECT_EQ(quarl::UIPanel::list().front(), &top);
  EXPECT_LT(top.drawCalls().at(0).renderQueue, panel->drawCalls().at(0).renderQueue);

  // A widget moved under another panel is drawn by that one.
  quarl::UISprite& moved = Sprite("moved", 5);
  Frame();
  moved.transform().SetParent(&top.transform(), false);
  Frame();
  EXPECT_EQ(Calls(top), (std::vector<std::string>{"first,moved"}));
  EXPECT_EQ(Calls(*panel), (std::vector<std::string>{"low"}));
  EXPECT_EQ(moved.panel(), &top);
}

TEST_F(QuarlDrawCalls, PicturesSetDirectlyAndDestroyedWidgetsAreReported) {
  quarl::UISprite& s = Sprite("icon", 0);
  auto& t = Child(panel->gameObject(), "photo").AddComponent<quarl::UITexture>();
  t.set_mainTexture(&engine.CreateObject<kiln::Texture2D>("t", 4, 4));
  s.set_material(nullptr);
  engine.DestroyImmediate(&s.gameObject());
  EXPECT_EQ(hooks->events, (std::vector<std::string>{"icon set 0", "photo set 1", "icon set 2", "icon destroyed"}));
}

}  // namespace
}  // namespace vorn_test
