#pragma once
// A progress bar the player can set: a press or drag on it moves the value
// to the touch, and the drag-finished handlers run when the press ends.

#include <functional>
#include <vector>

#include "quarl/ui_event_receiver.h"
#include "quarl/ui_progress_bar.h"

namespace quarl {

class UISlider : public UIProgressBar, public UIEventReceiver {
 public:
  using OnDragFinished = std::function<void()>;
  // Every handler runs, in the order added, when a drag ends.
  std::vector<OnDragFinished> onDragFinished;
  void FinishDrag();

  void OnPress(bool isPressed) override;
  void OnDrag(kiln::Vector2 delta) override;

 protected:
  // The value under the current touch.
  virtual void FollowTouch();
};

// A slider whose thumb (the foreground) is `barSize` of the bar long: the
// value places it along the rest, as a scroll view's position.
class UIScrollBar : public UISlider {
 public:
  float barSize() const { return bar_size_; }
  void set_barSize(float size);
  void ForceUpdate() override;

 protected:
  void FollowTouch() override;
  void VisitProperties(PropertyVisitor& visitor) override;

 private:
  float bar_size_ = 1;
};

}  // namespace quarl
