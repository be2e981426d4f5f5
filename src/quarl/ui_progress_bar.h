#pragma once
// A bar showing a value 0..1: its foreground widget fills that part of the
// full size (a filled sprite by its fill amount, any other widget by its
// width or height), in the fill direction, and a thumb sits at the value.
// With numberOfSteps > 1 the value snaps to that many steps. onChange runs
// when the value changes and the change is to be told.

#include <memory>

#include "quarl/event_delegate.h"
#include "quarl/ui_behaviour.h"

namespace quarl {

class UIWidget;

class UIProgressBar : public UIBehaviour {
 public:
  enum class FillDirection : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  ObjectLink<UIWidget> foregroundWidget;
  ObjectLink<UIWidget> backgroundWidget;
  ObjectLink<kiln::Transform> thumb;
  FillDirection fillDirection = FillDirection::LeftToRight;
  int numberOfSteps = 0;
  const std::shared_ptr<EventDelegateList> onChange = std::make_shared<EventDelegateList>();

  float value() const { return value_; }
  void set_value(float value) { Set(value, true); }
  // Takes the value; onChange runs only when it changed and `notify` is set.
  void Set(float value, bool notify);
  // Shows the value on the foreground and thumb now.
  virtual void ForceUpdate();
  // The bar whose onChange is running, else null.
  static UIProgressBar* current();

  bool isHorizontal() const { return fillDirection <= FillDirection::RightToLeft; }
  bool isInverted() const {
    return fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
  }

 protected:
  void Awake() override;
  void Start() override { ForceUpdate(); }
  void VisitProperties(PropertyVisitor& visitor) override;
  // The full extent of the bar: the background's size, else the
  // foreground's as it woke.
  float fullLength() const;
  // The value at a point of the world along the bar (for sliders).
  float ValueAt(const kiln::Vector3& world) const;

 private:
  float value_ = 1;
  int foreground_length_ = 0;
};

}  // namespace quarl
