/*
 * Offers two kinds of helper that take vectors as loose floats. TransformTweenExt creates tweens
 * on a transform, whereas the tweener classes only write the end points of a UI tweener that
 * already exists. The three named classes hold no logic: each binds the shared template to one
 * tweener type and forwards to it.
 */
#pragma once
// The tween shortcuts of TransformExt, the end points of the UI toolkit's
// position, rotation and scale tweeners, and GameObjectExt's spring panel.
// Main thread.

#include <memory>

#include "ext/tween/tween.h"
#include "kiln/game_object.h"
#include "kiln/transform.h"
#include "quarl/spring_panel.h"
#include "quarl/ui_tweener.h"

namespace vorn {

// Stateless; transforms and objects come in by reference, so the caller must have a live one,
// unlike the tweener helpers below, which accept null.
class TransformTweenExt {
 public:
  static std::shared_ptr<ext::tween::Tween> DOLocalMoveXYZ(kiln::Transform& t, float x, float y, float z,
                                                           float duration, bool snapping);
  // Takes `mode` as an integer and throws std::invalid_argument when it is outside the RotateMode
  // range.
  static std::shared_ptr<ext::tween::Tween> DOLocalRotateXYZ(kiln::Transform& t, float x, float y, float z,
                                                             float duration, int mode);
  static std::shared_ptr<ext::tween::Tween> DOLocalJumpXYZ(kiln::Transform& t, float x, float y, float z,
                                                           float jumpPower, int numJumps, float duration, bool snapping);
  static std::shared_ptr<ext::tween::Tween> DOScaleXYZ(kiln::Transform& t, float x, float y, float z, float duration);
  static quarl::SpringPanel* SpringPanelBegin(kiln::GameObject& go, float x, float y, float z, float strength);
};

// One family per tweener kind; all set Vector3 end points.
template <class Tweener>
class TweenerExt {
 public:
  // Writes both end points and nothing else, so this call itself neither starts nor rewinds the
  // tweener. A null tweener is ignored.
  static void SetFromAndTo(Tweener* t, float fx, float fy, float fz, float tx, float ty, float tz) {
    if (!t) return;
    t->from = {fx, fy, fz};
    t->to = {tx, ty, tz};
  }
  // Leaves `to` as it was, so one end can be moved alone.
  static void SetFrom(Tweener* t, float x, float y, float z) {
    if (t) t->from = {x, y, z};
  }
  // The counterpart for the far end; `from` keeps its value.
  static void SetTo(Tweener* t, float x, float y, float z) {
    if (t) t->to = {x, y, z};
  }
};

class TweenPositionExt {
 public:
  using Ext = TweenerExt<quarl::TweenPosition>;
  static void SetTweenPosFromAndTo(quarl::TweenPosition* t, float fx, float fy, float fz, float tx, float ty, float tz) {
    Ext::SetFromAndTo(t, fx, fy, fz, tx, ty, tz);
  }
  static void SetTweenPosFrom(quarl::TweenPosition* t, float x, float y, float z) { Ext::SetFrom(t, x, y, z); }
  static void SetTweenPosTo(quarl::TweenPosition* t, float x, float y, float z) { Ext::SetTo(t, x, y, z); }
};

// The end points are three floats per rotation, not a quaternion, and they are stored without
// being normalised or wrapped.
class TweenRotationExt {
 public:
  using Ext = TweenerExt<quarl::TweenRotation>;
  static void SetTweenRotationFromAndTo(quarl::TweenRotation* t, float fx, float fy, float fz, float tx, float ty,
                                        float tz) {
    Ext::SetFromAndTo(t, fx, fy, fz, tx, ty, tz);
  }
  static void SetTweenRotationFrom(quarl::TweenRotation* t, float x, float y, float z) { Ext::SetFrom(t, x, y, z); }
  static void SetTweenRotationTo(quarl::TweenRotation* t, float x, float y, float z) { Ext::SetTo(t, x, y, z); }
};

// Values are stored as given, zero and negative scales included.
class TweenScaleExt {
 public:
  using Ext = TweenerExt<quarl::TweenScale>;
  static void SetTweenScaleFromAndTo(quarl::TweenScale* t, float fx, float fy, float fz, float tx, float ty, float tz) {
    Ext::SetFromAndTo(t, fx, fy, fz, tx, ty, tz);
  }
  static void SetTweenScaleFrom(quarl::TweenScale* t, float x, float y, float z) { Ext::SetFrom(t, x, y, z); }
  static void SetTweenScaleTo(quarl::TweenScale* t, float x, float y, float z) { Ext::SetTo(t, x, y, z); }
};

}  // namespace vorn
