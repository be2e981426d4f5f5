#pragma once
// A scroll view: drags move the content of its panel (on the same object)
// under the panel's fixed clip region, by moving the panel's object and its
// clip offset against each other. After a drag the content coasts on its
// momentum, slowing on the engine's clock; kept within the panel it springs
// back when it was pulled or coasted past its edges. Scroll bars show and
// set the position (0: the left or top of the content). The panel is taken
// to be unscaled and unrotated in its parent. Main thread.

#include <functional>
#include <optional>

#include "kiln/math/bounds.h"
#include "quarl/ui_progress_bar.h"
#include "quarl/ui_behaviour.h"
#include "quarl/ui_widget.h"

namespace quarl {

class UIPanel;
class UIProgressBar;

class UIScrollView : public UIBehaviour {
 public:
  enum class Movement : int { Horizontal = 0, Vertical = 1, Unrestricted = 2, Custom = 3 };
  enum class DragEffect : int { None = 0, Momentum = 1, MomentumAndSpring = 2 };
  enum class ShowCondition : int { Always = 0, OnlyIfNeeded = 1, WhenDragging = 2 };
  static constexpr float kSpringStrength = 13;
  // Below this speed (units per second) coasting stops.
  static constexpr float kStopSpeed = 1;

  Movement movement = Movement::Horizontal;
  DragEffect dragEffect = DragEffect::MomentumAndSpring;
  bool restrictWithinPanel = true;
  bool disableDragIfFits = false;
  bool smoothDragStart = true;
  float scrollWheelFactor = 0.25f;
  // Scales the momentum a drag leaves (35: as dragged).
  float momentumAmount = 35;
  // How fast momentum fades, per second.
  float dampenStrength = 9;
  kiln::Vector2 customMovement{1, 0};
  // Where content smaller than the view sits, and where ResetPosition puts it.
  Pivot contentPivot = Pivot::TopLeft;
  ObjectLink<UIProgressBar> horizontalScrollBar;
  ObjectLink<UIProgressBar> verticalScrollBar;
  ShowCondition showScrollBars = ShowCondition::OnlyIfNeeded;
  std::function<void()> onDragStarted;
  std::function<void()> onDragFinished;
  std::function<void()> onMomentumMove;
  std::function<void()> onStoppedMoving;

  UIPanel* panel() const;
  bool isDragging() const { return pressed_ && dragged_; }
  // Units per second in the parent's space.
  const kiln::Vector3& currentMomentum() const { return momentum_; }
  void set_currentMomentum(const kiln::Vector3& momentum) { momentum_ = momentum; }

  // The widgets below the view, in the panel's space.
  std::optional<kiln::Bounds> bounds();
  void InvalidateBounds() { bounds_.reset(); }
  bool canMoveHorizontally() const;
  bool canMoveVertically() const;
  // The content is larger than the view.
  bool shouldMoveHorizontally();
  bool shouldMoveVertically();

  // Brings content that left the view back (at once or springing); false
  // when it was within already.
  bool RestrictWithinBounds(bool instant);
  bool RestrictWithinBounds(bool instant, bool horizontal, bool vertical);
  void DisableSpring();
  void UpdateScrollbars(bool recalculateBounds);
  // The view at fractions x (from the left) and y (from the top) of the
  // content's overflow.
  void SetDragAmount(float x, float y, bool updateScrollbars);
  // The content back at its start (its pivot's corner at the view's).
  void ResetPosition();
  // Moves the content by `relative` in the parent's space.
  virtual void MoveRelative(const kiln::Vector3& relative);
  // The same by a move given in the world.
  void MoveAbsolute(const kiln::Vector3& absolute);

  // What the content's drag forwarders pass on.
  void Press(bool pressed);
  void Drag(kiln::Vector2 delta);
  void Scroll(float delta);

 protected:
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;
  void VisitProperties(PropertyVisitor& visitor) override;

 private:
  kiln::Vector3 ConstrainOffset();
  kiln::Vector3 Allowed(kiln::Vector3 move) const;
  void OnScrollBarChange();
  void HearScrollBars();

  std::optional<kiln::Bounds> bounds_;
  kiln::Vector3 momentum_;
  bool pressed_ = false;
  bool dragged_ = false;
  bool dragged_this_frame_ = false;
  bool moving_ = false;
  bool updating_bars_ = false;
  kiln::Ref<UIProgressBar> heard_horizontal_;
  kiln::Ref<UIProgressBar> heard_vertical_;
};

}  // namespace quarl
