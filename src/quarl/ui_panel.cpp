/*
 * Rebuilds a panel's draw calls from its widgets and answers questions about the region it shows.
 * Refresh drives the rebuild: it passes on widgets that now sit under another panel, sorts the
 * rest, gives the old materials back, then walks the widgets in draw order and joins alike
 * neighbours into one draw call. AddWidget and RemoveWidget change the list between rebuilds.
 * Visibility tests use the clip region with its offset applied, and corners fall back to the UI
 * root's screen when the panel has no region.
 */
#include "quarl/ui_panel.h"

#include <algorithm>

#include "kiln/engine.h"
#include "quarl/ui_hooks.h"
#include "quarl/ui_layout.h"
#include "quarl/ui_root.h"
#include "quarl/ui_widget.h"

namespace quarl {
namespace {

constexpr float kVisibleAlpha = 0.001f;
const char* const kDefaultShader = "Unlit/Transparent Colored";

// A widget with a custom renderer never joins an existing draw call. Clipping is not compared,
// because the draw calls of one rebuild all take the same panel's clip region.
bool SameBatch(const UIDrawCall& dc, const UIWidget& w, const kiln::Material* material, const kiln::Texture* texture) {
  return !dc.renderer && !w.customRenderer && dc.baseMaterial.get() == material && dc.mainTexture.get() == texture &&
         dc.stencilRef == w.stencilRef && dc.stencilComp == static_cast<int>(w.stencilComp) &&
         dc.stencilOp == static_cast<int>(w.stencilOp);
}

// The instance id serves to bring equal materials side by side at one depth; 0 stands for no
// material.
int MaterialOrder(const UIWidget& w) {
  const kiln::Material* m = w.material();
  return m ? m->GetInstanceID() : 0;
}

}  // namespace

void UIPanel::set_clipOffset(const kiln::Vector2& offset) {
  // The new offset is compared with the stored one, which stays as it was when the move is too
  // small. A slow drift in steps of 0.0004 is therefore taken at the third step, not lost.
  if (kiln::Mathf::Abs(offset.x - clip_offset_.x) < 0.001f && kiln::Mathf::Abs(offset.y - clip_offset_.y) < 0.001f)
    return;
  clip_offset_ = offset;
  // A copy: the handler may replace itself.
  if (auto handler = onClipMove) handler(this);
}

Corners UIPanel::worldCorners() const {
  if (!hasRegion()) {
    if (const UIRoot* root = UIRoot::Find(transform())) return root->worldCorners();
    // With neither a region nor a root, the panel shrinks to a point: four equal corners at its
    // position.
    const kiln::Vector3 p = transform().position();
    return {p, p, p, p};
  }
  const kiln::Vector4 r = finalClipRegion();
  const float hw = r.z * 0.5f, hh = r.w * 0.5f;
  return WorldCornersOf(transform(), r.x - hw, r.y - hh, r.x + hw, r.y + hh);
}

Corners UIPanel::ScreenCornersInPanel() const {
  Corners c = worldCorners();
  const kiln::Matrix4x4 to_local = transform().worldToLocalMatrix();
  for (kiln::Vector3& corner : c) corner = to_local.MultiplyPoint3x4(corner);
  return c;
}

kiln::Vector2 UIPanel::ScreenViewSize() const {
  if (const UIRoot* root = UIRoot::Find(transform())) return {root->activeWidth(), static_cast<float>(root->activeHeight())};
  return {};
}

bool UIPanel::IsVisible(const kiln::Vector3& world) const {
  if (!clips()) return true;
  const kiln::Vector3 p = transform().InverseTransformPoint(world);
  const kiln::Vector4 r = finalClipRegion();
  return kiln::Mathf::Abs(p.x - r.x) <= r.z * 0.5f && kiln::Mathf::Abs(p.y - r.y) <= r.w * 0.5f;
}

bool UIPanel::IsVisible(const UIWidget& widget) const {
  if (!clips()) return true;
  const kiln::Vector4 r = finalClipRegion();
  // The bounds start inside out, so the first corner sets all four. They enclose the widget in the
  // panel's axes, so a rotated widget is tested by its bounding box.
  float x0 = kiln::Mathf::Infinity, y0 = x0, x1 = -x0, y1 = -x0;
  for (const kiln::Vector3& corner : widget.worldCorners()) {
    const kiln::Vector3 p = transform().InverseTransformPoint(corner);
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // Overlapping the region at all: a widget half inside is drawn (and cut).
  return x1 >= r.x - r.z * 0.5f && x0 <= r.x + r.z * 0.5f && y1 >= r.y - r.w * 0.5f && y0 <= r.y + r.w * 0.5f;
}

UIPanel* UIPanel::Find(const kiln::Transform& t) {
  // A panel being destroyed is passed over, so the search goes on to the next one above it.
  for (const kiln::Transform* at = &t; at; at = at->parent())
    if (UIPanel* p = at->gameObject().GetComponent<UIPanel>(); p && !p->destroying()) return p;
  return nullptr;
}

std::vector<UIPanel*> UIPanel::list() {
  kiln::Engine* engine = kiln::Engine::Current();
  return engine ? UILayout::Of(*engine).panels() : std::vector<UIPanel*>{};
}

void UIPanel::AddWidget(UIWidget& widget) {
  for (const auto& w : widgets_)
    if (w.get() == &widget) return;
  widgets_.emplace_back(&widget);
}

void UIPanel::RemoveWidget(UIWidget& widget) {
  // References whose widget is gone are swept out in the same go.
  std::erase_if(widgets_, [&](const kiln::Ref<UIWidget>& w) { return !w || w.get() == &widget; });
}

void UIPanel::ReleaseMaterials() {
  UIDrawCallMaterials& materials = UIDrawCallMaterials::Of(engine());
  // Given back last first, so the next rebuild takes each one for the same draw call.
  for (auto it = draw_calls_.rbegin(); it != draw_calls_.rend(); ++it) materials.Give(it->dynamicMaterial.get());
  draw_calls_.clear();
  // NewDrawCall takes firstTriangle from this count, so it has to start at 0 again together with
  // the empty list.
  triangle_count_ = 0;
}

void UIPanel::Rehome() {
  // Widgets moved under another panel, or gone, leave this one.
  std::erase_if(widgets_, [this](const kiln::Ref<UIWidget>& ref) {
    UIWidget* w = ref.get();
    // Refresh dereferences every reference that is left, so empty ones must go here first.
    if (!w || !w->isActiveAndEnabled()) return true;
    if (Find(w->transform()) == this) return false;
    w->panel_ = nullptr;
    w->AddToPanel();
    return true;
  });
}

void UIPanel::Refresh() {
  Rehome();
  // The loop below runs over this copy, so calls into the widgets cannot invalidate it by changing
  // widgets_.
  std::vector<kiln::Ref<UIWidget>> members = widgets_;
  // Stable, so widgets equal in depth and material keep their order from one rebuild to the next.
  std::stable_sort(members.begin(), members.end(), [](const kiln::Ref<UIWidget>& a, const kiln::Ref<UIWidget>& b) {
    if (a->depth() != b->depth()) return a->depth() < b->depth();
    return MaterialOrder(*a) < MaterialOrder(*b);
  });
  widgets_ = members;

  ReleaseMaterials();
  for (const auto& ref : members) {
    UIWidget& w = *ref;
    // The geometry must be current before the triangles are counted below.
    w.UpdateGeometry();
    const int triangles = w.customRenderer ? 0 : w.triangleCount();
    // A widget that is skipped does not split a batch: its neighbours on both sides can still
    // share a draw call.
    w.visible_ = w.finalAlpha() > kVisibleAlpha && IsVisible(w) && (triangles > 0 || w.customRenderer);
    if (!w.visible_) continue;
    kiln::Material* material = w.material();
    kiln::Texture* texture = w.mainTexture();
    // Compared with the last draw call alone, because joining an earlier one would change the draw
    // order. Materials A, B, A at depths 1, 2, 3 give three draw calls.
    if (draw_calls_.empty() || !SameBatch(draw_calls_.back(), w, material, texture))
      draw_calls_.push_back(NewDrawCall(w, material, texture));
    UIDrawCall& dc = draw_calls_.back();
    dc.widgets.push_back(ref);
    dc.depthEnd = w.depth();
    dc.triangleCount += triangles;
    // Added after NewDrawCall has read the total. Widgets of 2 and 4 triangles in one batch and 6
    // in the next give first triangles 0 and 6.
    triangle_count_ += triangles;
  }
}

UIDrawCall UIPanel::NewDrawCall(const UIWidget& w, kiln::Material* material, kiln::Texture* texture) {
  UIDrawCall dc;
  dc.baseMaterial = material;
  dc.mainTexture = texture;
  const kiln::Shader* shader = material ? material->shader() : nullptr;
  dc.shaderName = shader ? shader->name() : kDefaultShader;
  // The hook is asked when the widget has a stencil reference set; an empty answer keeps the
  // shader.
  if (w.stencilRef != UIWidget::kUnsetStencil)
    if (std::string replaced = Hooks(engine()).ReplacementShader(dc.shaderName); !replaced.empty())
      dc.shaderName = replaced;
  dc.depthStart = dc.depthEnd = w.depth();
  dc.firstTriangle = triangle_count_;
  dc.clipped = clips();
  dc.clipRegion = finalClipRegion();
  dc.renderer = w.customRenderer ? w.boundRenderer.get() : nullptr;
  dc.stencilRef = w.stencilRef;
  dc.stencilComp = static_cast<int>(w.stencilComp);
  dc.stencilOp = static_cast<int>(w.stencilOp);
  kiln::Material& drawn = UIDrawCallMaterials::Of(engine()).Take(engine(), material, dc.shaderName);
  if (texture) drawn.set_mainTexture(texture);
  if (dc.clipped) {
    drawn.SetVector("_ClipRange0", dc.clipRegion);
    drawn.SetVector("_ClipArgs0", {clipSoftness.x, clipSoftness.y, 0, 0});
  }
  dc.dynamicMaterial = &drawn;
  return dc;
}

void UIPanel::OnEnable() {
  UIRect::OnEnable();
  UILayout::Of(engine()).Add(*this);
  // Widgets already below that belonged to a panel higher up move here.
  for (UIWidget* w : gameObject().GetComponentsInChildren<UIWidget>())
    if (w->isActiveAndEnabled()) w->AddToPanel();
}

void UIPanel::OnDisable() {
  UILayout::Of(engine()).Remove(*this);
  ReleaseMaterials();
  UIRect::OnDisable();
}

void UIPanel::OnDestroy() {
  // Each widget still listed lets go of the panel, so that none keeps pointing to it once it is
  // gone.
  for (const auto& ref : std::vector<kiln::Ref<UIWidget>>(widgets_))
    if (UIWidget* w = ref.get()) w->panel_ = nullptr;
  widgets_.clear();
}

void UIPanel::VisitProperties(PropertyVisitor& v) {
  UIRect::VisitProperties(v);
  v.Field("depth", depth_);
  v.Field("alpha", alpha);
  v.Enum("clipping", clipping, 3);
  v.Field("baseClipRegion", baseClipRegion);
  // Visited as the bare field, so a value written here does not run onClipMove.
  v.Field("clipOffset", clip_offset_);
  v.Field("clipSoftness", clipSoftness);
  v.Field("startingRenderQueue", startingRenderQueue);
}

Edges UIPanel::ParentEdges() const {
  const kiln::Transform* parent = transform().parent();
  Edges e{kiln::Mathf::Infinity, kiln::Mathf::Infinity, kiln::Mathf::NegativeInfinity, kiln::Mathf::NegativeInfinity};
  for (const kiln::Vector3& corner : worldCorners()) {
    const kiln::Vector3 p = parent ? parent->InverseTransformPoint(corner) : corner;
    e.left = std::min(e.left, p.x), e.right = std::max(e.right, p.x);
    e.bottom = std::min(e.bottom, p.y), e.top = std::max(e.top, p.y);
  }
  return e;
}

// An anchored panel keeps its place and takes the edges as its region.
void UIPanel::ApplyEdges(const Edges& e) {
  const kiln::Vector3 p = transform().localPosition(), s = transform().localScale();
  // A zero scale counts as 1 to keep the divisions finite.
  const float sx = s.x != 0 ? s.x : 1.0f, sy = s.y != 0 ? s.y : 1.0f;
  const float cx = ((e.left + e.right) * 0.5f - p.x) / sx, cy = ((e.bottom + e.top) * 0.5f - p.y) / sy;
  // Turns edges in the parent's space into a region in the panel's own. The offset is taken off
  // because finalClipRegion() adds it back. With left 100, right 300, position 50, scale 2 and
  // offset 10, the centre is 75, the stored x 65 and the width 100.
  baseClipRegion = {cx - clip_offset_.x, cy - clip_offset_.y, (e.right - e.left) / sx, (e.top - e.bottom) / sy};
}

}  // namespace quarl
