#pragma once
// A UI panel: draws the widgets below it (down to the next panel) in the
// order of their depth, as recorded draw calls, and clips them to its clip
// region when it clips. Panels draw in the order of their own depth. The
// clip region is the base region (centre and size in the panel's space)
// moved by the clip offset; scroll views move the panel and the offset
// against each other so the content moves under a fixed window.
// Draw calls are rebuilt in the frame's UI pass or at once by Refresh().
// Main thread.

#include <functional>
#include <vector>

#include "kiln/math/vector2.h"
#include "kiln/math/vector4.h"
#include "quarl/ui_draw_call.h"
#include "quarl/ui_rect.h"

namespace quarl {

class UIWidget;

class UIPanel : public UIRect {
 public:
  enum class Clipping : int { None = 0, SoftClip = 1, ConstrainButDontClip = 2 };
  static constexpr int kStartingRenderQueue = 3000;

  int depth() const { return depth_; }
  void set_depth(int depth) { depth_ = depth; }
  float alpha = 1;
  Clipping clipping = Clipping::None;
  // Centre x, y and size x, y in the panel's space.
  kiln::Vector4 baseClipRegion;
  kiln::Vector2 clipSoftness{4, 4};
  int startingRenderQueue = kStartingRenderQueue;

  const kiln::Vector2& clipOffset() const { return clip_offset_; }
  // Calls onClipMove when it moved.
  void set_clipOffset(const kiln::Vector2& offset);
  // Told whenever the clip offset moves. Handlers holding objects should
  // hold them weakly: the panel may outlive them.
  std::function<void(UIPanel*)> onClipMove;

  bool clips() const { return clipping == Clipping::SoftClip; }
  // The clip region with the offset applied, in the panel's space.
  kiln::Vector4 finalClipRegion() const {
    return {baseClipRegion.x + clip_offset_.x, baseClipRegion.y + clip_offset_.y, baseClipRegion.z, baseClipRegion.w};
  }
  // The clip region's corners, or the screen's for a panel without one.
  Corners worldCorners() const override;
  // The same corners in the panel's own space. Inline for a panel with a
  // region: recycling lists ask on every scrolling frame.
  Corners localCorners() const {
    if (!hasRegion()) return ScreenCornersInPanel();
    const kiln::Vector4 r = finalClipRegion();
    const float l = r.x - r.z * 0.5f, b = r.y - r.w * 0.5f, rt = r.x + r.z * 0.5f, t = r.y + r.w * 0.5f;
    return {kiln::Vector3(l, b, 0), kiln::Vector3(l, t, 0), kiln::Vector3(rt, t, 0), kiln::Vector3(rt, b, 0)};
  }
  // The size of what the panel shows.
  kiln::Vector2 GetViewSize() const {
    if (hasRegion()) return {baseClipRegion.z, baseClipRegion.w};
    return ScreenViewSize();
  }
  // Inside the clip region (always, for a panel that does not clip).
  bool IsVisible(const kiln::Vector3& worldPosition) const;
  bool IsVisible(const UIWidget& widget) const;

  const std::vector<UIDrawCall>& drawCalls() const { return draw_calls_; }
  int triangleCount() const { return triangle_count_; }
  // Its widgets in draw order as of the last rebuild, then those added since.
  const std::vector<kiln::Ref<UIWidget>>& widgets() const { return widgets_; }
  // Rebuilds the draw calls now.
  void Refresh();

  // The panel on the object or nearest above it (enabled or not), or null.
  static UIPanel* Find(const kiln::Transform& t);
  // The enabled panels of the current engine, by depth.
  static std::vector<UIPanel*> list();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void VisitProperties(PropertyVisitor& visitor) override;
  Edges ParentEdges() const override;
  void ApplyEdges(const Edges& edges) override;

 private:
  friend class UIWidget;
  friend class UILayout;
  void AddWidget(UIWidget& widget);
  void RemoveWidget(UIWidget& widget);
  void ReleaseMaterials();
  void Rehome();
  UIDrawCall NewDrawCall(const UIWidget& widget, kiln::Material* material, kiln::Texture* texture);
  bool hasRegion() const { return clipping != Clipping::None || baseClipRegion.z > 0 || baseClipRegion.w > 0; }
  Corners ScreenCornersInPanel() const;
  kiln::Vector2 ScreenViewSize() const;

  int depth_ = 0;
  kiln::Vector2 clip_offset_;
  std::vector<kiln::Ref<UIWidget>> widgets_;
  std::vector<UIDrawCall> draw_calls_;
  int triangle_count_ = 0;
};

}  // namespace quarl
