/*
 * Resolves anchors into edges in the parent's space and hands them to the derived class.
 * AnchorForFrame() settles the parent's rects first, then reads each target through SidesOf(),
 * which in turn anchors the target before measuring it. The pass number keeps a rect from being
 * anchored twice in one pass, however many others depend on it.
 */
#include "quarl/ui_rect.h"

#include <algorithm>

#include "kiln/engine.h"
#include "quarl/ui_layout.h"
#include "quarl/ui_root.h"

namespace quarl {
namespace {

Edges Bounds(const Corners& world, const kiln::Transform* space) {
  // Inside out at first, so that the first corner sets all four sides.
  Edges e{kiln::Mathf::Infinity, kiln::Mathf::Infinity, kiln::Mathf::NegativeInfinity, kiln::Mathf::NegativeInfinity};
  for (const kiln::Vector3& corner : world) {
    const kiln::Vector3 p = space ? space->InverseTransformPoint(corner) : corner;
    e.left = std::min(e.left, p.x);
    e.right = std::max(e.right, p.x);
    e.bottom = std::min(e.bottom, p.y);
    e.top = std::max(e.top, p.y);
  }
  return e;
}

bool Targets(const AnchorPoint& a) { return a.target.get() != nullptr; }

}  // namespace

Corners WorldCornersOf(const kiln::Transform& t, float left, float bottom, float right, float top) {
  const kiln::Matrix4x4 m = t.localToWorldMatrix();  // once, not per corner
  return {m.MultiplyPoint3x4({left, bottom, 0}), m.MultiplyPoint3x4({left, top, 0}),
          m.MultiplyPoint3x4({right, top, 0}), m.MultiplyPoint3x4({right, bottom, 0})};
}

Edges UIRect::SidesOf(const kiln::Transform& target, const kiln::Transform* space) {
  const kiln::GameObject& go = target.gameObject();
  for (kiln::Component* c : go.components()) {
    if (auto* rect = dynamic_cast<UIRect*>(c); rect && rect->alive()) {
      // The target has to settle before its corners are read, or this rect would follow last
      // pass's place.
      if (rect->isAnchored()) rect->AnchorForFrame(UILayout::Of(rect->engine()).pass());
      return Bounds(rect->worldCorners(), space);
    }
  }
  if (const UIRoot* root = go.GetComponent<UIRoot>()) return Bounds(root->worldCorners(), space);
  const kiln::Vector3 p = space ? space->InverseTransformPoint(target.position()) : target.position();
  // A bare object has no size: left equals right and bottom equals top, so `relative` makes no
  // difference and `absolute` alone moves the edge.
  return {p.x, p.y, p.x, p.y};
}

bool UIRect::isAnchored() const {
  return Targets(leftAnchor) || Targets(bottomAnchor) || Targets(rightAnchor) || Targets(topAnchor);
}

void UIRect::SetAnchor(kiln::GameObject* target) { SetAnchor(target, 0, 0, 0, 0); }

void UIRect::SetAnchor(kiln::GameObject* target, int left, int bottom, int right, int top) {
  // Relative 0 for left and bottom and 1 for right and top pair each edge with its own
  // counterpart.
  SetAnchor(target ? &target->transform() : nullptr, 0, left, 0, bottom, 1, right, 1, top);
}

void UIRect::SetAnchor(kiln::Transform* target, float leftRelative, int leftAbsolute, float bottomRelative,
                       int bottomAbsolute, float rightRelative, int rightAbsolute, float topRelative,
                       int topAbsolute) {
  leftAnchor.Set(target, leftRelative, leftAbsolute);
  bottomAnchor.Set(target, bottomRelative, bottomAbsolute);
  rightAnchor.Set(target, rightRelative, rightAbsolute);
  topAnchor.Set(target, topRelative, topAbsolute);
  anchor_once_ = true;
  UpdateAnchors();
}

void UIRect::ResetAnchors() {
  // The relative and absolute values stay; without a target they have no effect.
  for (AnchorPoint* a : {&leftAnchor, &bottomAnchor, &rightAnchor, &topAnchor}) a->target = nullptr;
}

void UIRect::UpdateAnchors() {
  // Clears the mark of the last pass, so AnchorForFrame() cannot take this rect as done.
  anchored_frame_ = -1;
  AnchorForFrame(UILayout::Of(engine()).NextPass());
}

void UIRect::AnchorForFrame(int frame) {
  // `anchoring_` ends cycles: when A follows B and B follows A, the second call on A returns and B
  // uses A's corners as they stand.
  if (anchored_frame_ == frame || anchoring_ || !isAnchored()) return;
  anchoring_ = true;
  anchored_frame_ = frame;
  // Parents first: this rect's parent space must have settled.
  if (kiln::Transform* parent = transform().parent())
    for (kiln::Component* c : parent->gameObject().components())
      if (auto* rect = dynamic_cast<UIRect*>(c); rect && rect->isAnchored()) rect->AnchorForFrame(frame);

  const kiln::Transform* space = transform().parent();
  // Starts from the present edges, so a side without a target keeps its place.
  Edges edges = ParentEdges();
  auto across = [&](const AnchorPoint& a, bool horizontal) {
    const Edges s = SidesOf(*a.target.get(), space);
    const float lo = horizontal ? s.left : s.bottom, hi = horizontal ? s.right : s.top;
    // For a target from 0 to 200, relative 0.5 and absolute -20 give 80. Unclamped, so a relative
    // value outside 0..1 places the edge beyond the target.
    return kiln::Mathf::LerpUnclamped(lo, hi, a.relative) + static_cast<float>(a.absolute);
  };
  if (Targets(leftAnchor)) edges.left = across(leftAnchor, true);
  if (Targets(rightAnchor)) edges.right = across(rightAnchor, true);
  if (Targets(bottomAnchor)) edges.bottom = across(bottomAnchor, false);
  if (Targets(topAnchor)) edges.top = across(topAnchor, false);
  ApplyEdges(edges);
  anchoring_ = false;
}

void UIRect::OnEnable() {
  // A rect set to OnStart that has already been anchored does not ask for it again when it is
  // enabled once more; -1 means it has yet to be anchored.
  anchor_once_ = updateAnchors != AnchorUpdate::OnStart || anchored_frame_ < 0;
  UILayout::Of(engine()).Add(*this);
}

void UIRect::OnDisable() { UILayout::Of(engine()).Remove(*this); }

void UIRect::Start() { anchor_once_ = true; }

void UIRect::VisitProperties(PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  const char* names[4][3] = {{"leftTarget", "leftRelative", "leftAbsolute"},
                             {"bottomTarget", "bottomRelative", "bottomAbsolute"},
                             {"rightTarget", "rightRelative", "rightAbsolute"},
                             {"topTarget", "topRelative", "topAbsolute"}};
  // Must stay in the order of `names`, because the two tables are paired by index.
  AnchorPoint* points[4] = {&leftAnchor, &bottomAnchor, &rightAnchor, &topAnchor};
  for (int i = 0; i < 4; ++i) {
    v.Field(names[i][0], points[i]->target);
    v.Field(names[i][1], points[i]->relative);
    v.Field(names[i][2], points[i]->absolute);
  }
  v.Enum("updateAnchors", updateAnchors, 3);
}

}  // namespace quarl
