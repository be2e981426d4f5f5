/*
 * Keeps a widget's size, pivot and position consistent and ties its panel membership to being
 * enabled. Changes of size or pivot also advance a counter shared by the engine's widgets, by
 * which cached layouts notice that they are stale. Corners and edges are computed on demand from
 * the size, pivot and transform, so they need no refresh.
 */
#include "quarl/ui_widget.h"

#include <algorithm>

#include "kiln/engine.h"
#include "quarl/ui_hooks.h"
#include "quarl/ui_panel.h"

namespace quarl {

UIWidgetShapes& UIWidgetShapes::Of(kiln::Engine& engine) { return engine.instances().GetOrCreate<UIWidgetShapes>(); }

void UIWidget::set_width(int width) { SetDimensions(width, height_); }
void UIWidget::set_height(int height) { SetDimensions(width_, height); }

void UIWidget::SetDimensions(int width, int height) {
  // Clamped before the comparison, so asking for 0 on a widget already at the minimum counts as no
  // change and does not call OnResize.
  width = std::max(width, kMinSize);
  height = std::max(height, kMinSize);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  UIWidgetShapes::Of(engine()).Changed();
  OnResize();
}

void UIWidget::set_pivot(Pivot pivot) {
  if (pivot == pivot_) return;
  // Both offsets are taken while the old pivot is still set; the position then shifts by their
  // difference. Going from Center to TopLeft at 100 x 40 and unit scale moves it by -50 in x and
  // +20 in y.
  const kiln::Vector2 before = pivotOffset(), after = PivotOffset(pivot);
  pivot_ = pivot;
  UIWidgetShapes::Of(engine()).Changed();
  const kiln::Vector3 scale = transform().localScale();
  kiln::Vector3 p = transform().localPosition();
  p.x += (after.x - before.x) * static_cast<float>(width_) * scale.x;
  p.y += (after.y - before.y) * static_cast<float>(height_) * scale.y;
  transform().set_localPosition(p);
}

float UIWidget::finalAlpha() const {
  const UIPanel* p = panel();
  return color.a * (p ? p->alpha : 1.0f);
}

void UIWidget::set_material(kiln::Material* material) {
  material_ = material;
  Hooks(engine()).OnPictureSet(*this, PictureKind::Material);
}

kiln::Texture* UIWidget::mainTexture() const {
  // Asks the virtual material(), so a subclass that supplies another material also changes the
  // texture found here.
  const kiln::Material* m = material();
  return m ? m->mainTexture() : nullptr;
}

UIPanel* UIWidget::AddToPanel() {
  UIPanel* nearest = UIPanel::Find(transform());
  if (nearest == panel_.get()) return nearest;
  // Leaves the old panel before joining the new one, so the widget is not listed in both. With no
  // panel above, it just ends up without one.
  RemoveFromPanel();
  if (nearest) nearest->AddWidget(*this);
  panel_ = nearest;
  return nearest;
}

void UIWidget::RemoveFromPanel() {
  if (UIPanel* p = panel_.get()) p->RemoveWidget(*this);
  panel_ = nullptr;
  // Cleared here because a widget outside a panel is not drawn, and a stale true would persist
  // until some panel pass.
  visible_ = false;
}

Corners UIWidget::localCorners() const {
  const kiln::Vector2 o = pivotOffset();
  const float x0 = -o.x * static_cast<float>(width_), y0 = -o.y * static_cast<float>(height_);
  const float x1 = x0 + static_cast<float>(width_), y1 = y0 + static_cast<float>(height_);
  // Bottom left, top left, top right, bottom right. A centred 100 x 100 widget spans -50 to 50 on
  // both axes.
  return {kiln::Vector3(x0, y0, 0), kiln::Vector3(x0, y1, 0), kiln::Vector3(x1, y1, 0), kiln::Vector3(x1, y0, 0)};
}

Corners UIWidget::worldCorners() const {
  Corners c = localCorners();
  for (kiln::Vector3& p : c) p = transform().TransformPoint(p);
  return c;
}

Edges UIWidget::ParentEdges() const {
  const kiln::Vector3 p = transform().localPosition(), s = transform().localScale();
  const kiln::Vector2 o = pivotOffset();
  const float w = static_cast<float>(width_) * s.x, h = static_cast<float>(height_) * s.y;
  return {p.x - o.x * w, p.y - o.y * h, p.x - o.x * w + w, p.y - o.y * h + h};
}

// The inverse of ParentEdges: edges 10 and 110 at scale 2 give width 50, and a centred pivot puts
// x at 60.
void UIWidget::ApplyEdges(const Edges& e) {
  const kiln::Vector3 s = transform().localScale();
  const kiln::Vector2 o = pivotOffset();
  // A zero scale is taken as 1 to avoid dividing by zero.
  const float sx = s.x != 0 ? s.x : 1.0f, sy = s.y != 0 ? s.y : 1.0f;
  SetDimensions(kiln::Mathf::RoundToInt((e.right - e.left) / sx), kiln::Mathf::RoundToInt((e.top - e.bottom) / sy));
  kiln::Vector3 p = transform().localPosition();
  p.x = kiln::Mathf::LerpUnclamped(e.left, e.right, o.x);
  p.y = kiln::Mathf::LerpUnclamped(e.bottom, e.top, o.y);
  transform().set_localPosition(p);
}

void UIWidget::OnEnable() {
  UIRect::OnEnable();
  AddToPanel();
}

void UIWidget::OnDisable() {
  // Leaves the panel before the base class shuts down, the reverse of the order in OnEnable.
  RemoveFromPanel();
  UIRect::OnDisable();
}

void UIWidget::OnDestroy() { Hooks(engine()).OnWidgetDestroyed(*this); }

void UIWidget::VisitProperties(PropertyVisitor& v) {
  UIRect::VisitProperties(v);
  v.Field("depth", depth_);
  // Sizes pass through locals so that a value written by the visitor is clamped before it is
  // stored. This path advances the shape counter but does not call OnResize.
  int w = width_, h = height_;
  v.Field("width", w);
  v.Field("height", h);
  const int old_width = width_, old_height = height_;
  const Pivot old_pivot = pivot_;
  width_ = std::max(w, kMinSize);
  height_ = std::max(h, kMinSize);
  v.Enum("pivot", pivot_, kPivotCount);
  if (width_ != old_width || height_ != old_height || pivot_ != old_pivot) UIWidgetShapes::Of(engine()).Changed();
  v.Field("color", color);
  v.Field("material", material_);
  v.Field("raycastTarget", raycastTarget);
  v.Field("customRenderer", customRenderer);
  v.Field("boundRenderer", boundRenderer);
  v.Field("checkSize", checkSize);
  v.Field("stencilRef", stencilRef);
  v.Enum("stencilComp", stencilComp, -1, 8);
  v.Enum("stencilOp", stencilOp, -1, 7);
}

}  // namespace quarl
