/*
 * Builds child objects under a parent and measures the widgets in an object's subtree, keeping no
 * state between calls.
 */
#include "quarl/ui_tools.h"

#include <algorithm>

#include "kiln/assets/object_template.h"
#include "kiln/engine.h"
#include "quarl/ui_widget.h"

namespace quarl {

kiln::GameObject& AddChild(kiln::GameObject& parent, kiln::GameObject& prefab) {
  kiln::GameObject& go = kiln::Instantiate(prefab, &parent.transform(), false);
  go.set_name(prefab.name());
  go.set_layer(parent.layer());
  kiln::Transform& t = go.transform();
  t.set_localPosition(kiln::Vector3::zero);
  t.set_localRotation(kiln::Quaternion::identity);
  t.set_localScale(kiln::Vector3::one);
  return go;
}

kiln::GameObject& AddChild(kiln::GameObject& parent) {
  kiln::GameObject& go = parent.engine().CreateGameObject("GameObject");
  go.transform().SetParent(&parent.transform(), false);
  go.set_layer(parent.layer());
  return go;
}

int CalculateNextDepth(const kiln::GameObject& go) {
  int next = 0;
  // The running maximum starts at 0, so widgets at depths 3 and 7 give 8, while a lone widget at
  // -5 still gives 0.
  for (const UIWidget* w : go.GetComponentsInChildren<UIWidget>(true)) next = std::max(next, w->depth() + 1);
  return next;
}

std::optional<kiln::Bounds> CalculateRelativeWidgetBounds(const kiln::Transform& relativeTo,
                                                          const kiln::Transform& content, bool includeContent) {
  std::optional<kiln::Bounds> box;
  for (const UIWidget* w : content.gameObject().GetComponentsInChildren<UIWidget>()) {
    // Comparing transform addresses leaves out a widget on `content` itself but keeps those on its
    // children.
    if (!w->enabled() || (!includeContent && &w->transform() == &content)) continue;
    for (const kiln::Vector3& corner : w->worldCorners()) {
      const kiln::Vector3 p = relativeTo.InverseTransformPoint(corner);
      // The first corner seeds a box of no size; starting from a default box could take in a point
      // that no widget covers.
      if (box) box->Encapsulate(p);
      else box = kiln::Bounds(p, kiln::Vector3::zero);
    }
  }
  return box;
}

}  // namespace quarl
