#pragma once
// The base of everything a panel draws: depth (the draw order inside its
// panel), size, pivot, colour and anchors. A widget belongs to the nearest
// panel on its object or above it. It can also stand for an outside
// renderer in the panel's draw order (particles in UI order): such a widget
// gets a draw call of its own with the renderer and its stencil settings.

#include <cstdint>

#include "kiln/assets/material.h"
#include "kiln/assets/texture.h"
#include "kiln/math/color.h"
#include "kiln/math/vector2.h"
#include "kiln/rendering.h"
#include "quarl/ui_rect.h"

namespace quarl {

class UIPanel;

// The widget's anchor point among nine.
enum class Pivot : int { TopLeft = 0, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
constexpr int kPivotCount = 9;
// x: 0 left to 1 right; y: 0 bottom to 1 top. Inline: layouts ask for it
// item by item.
inline kiln::Vector2 PivotOffset(Pivot pivot) {
  const int i = static_cast<int>(pivot);
  return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

// Stencil settings in the engine's numbering; Unset leaves the material's own.
enum class StencilCompare : int { Unset = -1, Disabled = 0, Never = 1, Less = 2, Equal = 3, LessEqual = 4,
                                  Greater = 5, NotEqual = 6, GreaterEqual = 7, Always = 8 };
enum class StencilOp : int { Unset = -1, Keep = 0, Zero = 1, Replace = 2, IncrementSaturate = 3,
                             DecrementSaturate = 4, Invert = 5, IncrementWrap = 6, DecrementWrap = 7 };

// Counts the changes of widget sizes and pivots in one engine, so what is
// laid out from them can keep its measures until the count moves.
class UIWidgetShapes {
 public:
  static UIWidgetShapes& Of(kiln::Engine& engine);
  uint64_t changes() const { return changes_; }
  void Changed() { ++changes_; }

 private:
  uint64_t changes_ = 0;
};

class UIWidget : public UIRect {
 public:
  static constexpr int kMinSize = 2;
  static constexpr int kUnsetStencil = -1;

  int depth() const { return depth_; }
  void set_depth(int depth) { depth_ = depth; }
  int width() const { return width_; }
  void set_width(int width);
  int height() const { return height_; }
  void set_height(int height);
  void SetDimensions(int width, int height);
  // A new pivot keeps the widget's corners where they are.
  Pivot pivot() const { return pivot_; }
  void set_pivot(Pivot pivot);
  kiln::Vector2 pivotOffset() const { return PivotOffset(pivot_); }

  kiln::Color color = kiln::Color::white;
  float alpha() const { return color.a; }
  void set_alpha(float a) { color.a = a; }
  // Its alpha times its panel's.
  float finalAlpha() const;

  // What the widget draws with; setting it cancels a pending load (hooks).
  virtual kiln::Material* material() const { return material_.get(); }
  virtual void set_material(kiln::Material* material);
  virtual kiln::Texture* mainTexture() const;
  // Triangles the widget adds to its draw call; 0 draws nothing.
  virtual int triangleCount() const { return 0; }
  // Its natural size (a sprite's pixels, a texture's size).
  virtual void MakePixelPerfect() {}

  // Standing for an outside renderer.
  bool customRenderer = false;
  ObjectLink<kiln::Renderer> boundRenderer;
  bool checkSize = false;
  int stencilRef = kUnsetStencil;
  StencilCompare stencilComp = StencilCompare::Unset;
  StencilOp stencilOp = StencilOp::Unset;

  // Takes touches even without a handler of its own, so they go no further.
  bool raycastTarget = false;

  // The client layer's own note of what it gave the widget to hold (see
  // the hooks); the toolkit neither reads nor copies it.
  uint64_t clientMark() const { return client_mark_; }
  void set_clientMark(uint64_t mark) { client_mark_ = mark; }

  // Its panel (none while it has no panel above it or is disabled).
  UIPanel* panel() const { return panel_.get(); }
  // Joins its nearest panel now; does nothing when it is already in it.
  UIPanel* AddToPanel();
  void RemoveFromPanel();

  // In the widget's own space and in the world.
  Corners localCorners() const;
  Corners worldCorners() const override;
  // Drawn in the last panel pass (inside its panel's clipping, not clear).
  bool isVisible() const { return visible_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void VisitProperties(PropertyVisitor& visitor) override;
  Edges ParentEdges() const override;
  void ApplyEdges(const Edges& edges) override;
  // The size changed (labels lay out again).
  virtual void OnResize() {}
  // Before the panel counts the widget's triangles.
  virtual void UpdateGeometry() {}

 private:
  friend class UIPanel;
  int depth_ = 0;
  int width_ = 100;
  int height_ = 100;
  Pivot pivot_ = Pivot::Center;
  ObjectLink<kiln::Material> material_;
  kiln::Ref<UIPanel> panel_;
  bool visible_ = false;
  uint64_t client_mark_ = 0;
};

}  // namespace quarl
