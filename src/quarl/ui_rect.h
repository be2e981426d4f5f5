#pragma once
// What widgets and panels share: a rectangle with four corners in the world
// and four anchors. An anchored edge follows an edge of its target (a
// widget, a panel, a UI root's screen, or a bare object's position):
// relative 0 is the target's left (bottom) side, 1 its right (top) side,
// and `absolute` adds units in the rect's parent space. Unanchored edges
// keep their place. Anchors are applied in the frame's UI pass (after
// LateUpdate) or at once with UpdateAnchors(). Main thread.

#include <array>

#include "kiln/math/vector3.h"
#include "kiln/transform.h"
#include "quarl/object_link.h"
#include "quarl/ui_behaviour.h"

namespace quarl {

struct AnchorPoint {
  ObjectLink<kiln::Transform> target;
  float relative = 0;
  int absolute = 0;

  void Set(kiln::Transform* to, float relativeValue, int absoluteValue) {
    target = to;
    relative = relativeValue;
    absolute = absoluteValue;
  }
  void Set(float relativeValue, int absoluteValue) {
    relative = relativeValue;
    absolute = absoluteValue;
  }
};

// Left, bottom, right and top in some space.
struct Edges {
  float left = 0, bottom = 0, right = 0, top = 0;
};

// Corners in order: bottom-left, top-left, top-right, bottom-right.
using Corners = std::array<kiln::Vector3, 4>;

class UIRect : public UIBehaviour {
 public:
  enum class AnchorUpdate : int { OnUpdate = 0, OnEnable = 1, OnStart = 2 };

  AnchorPoint leftAnchor;
  AnchorPoint bottomAnchor;
  AnchorPoint rightAnchor;
  AnchorPoint topAnchor;
  AnchorUpdate updateAnchors = AnchorUpdate::OnUpdate;

  bool isAnchored() const;
  // Every edge to the target's matching edge, without offsets.
  void SetAnchor(kiln::GameObject* target);
  // Every edge to the target's matching edge, moved by these units.
  void SetAnchor(kiln::GameObject* target, int left, int bottom, int right, int top);
  void SetAnchor(kiln::Transform* target, float leftRelative, int leftAbsolute, float bottomRelative,
                 int bottomAbsolute, float rightRelative, int rightAbsolute, float topRelative, int topAbsolute);
  // Drops every anchor target: the rect keeps the size and place it has.
  void ResetAnchors();
  // Applies the anchors now (targets first).
  void UpdateAnchors();

  virtual Corners worldCorners() const = 0;

  // The sides of `target` in the space of `space` (world when null): a
  // rect's corners, a UI root's screen, or else the object's position.
  static Edges SidesOf(const kiln::Transform& target, const kiln::Transform* space);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void VisitProperties(PropertyVisitor& visitor) override;

  // The rect's edges in its parent's space, and how it takes new ones.
  virtual Edges ParentEdges() const = 0;
  virtual void ApplyEdges(const Edges& edges) = 0;

 private:
  friend class UILayout;
  void AnchorForFrame(int pass);

  int anchored_frame_ = -1;  // the layout pass it last anchored in
  bool anchoring_ = false;  // guards anchor cycles
  bool anchor_once_ = true;
};

// Corners of a rectangle in `t`'s space, in world space.
Corners WorldCornersOf(const kiln::Transform& t, float left, float bottom, float right, float top);

}  // namespace quarl
