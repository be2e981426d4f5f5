#pragma once
// The UI event camera: turns touches and the mouse into UI events. Here it
// keeps what the client asks of it: the current camera, the drag
// threshold, the current touch id, the frame of its last after-frame work,
// and whether a screen point hits a UI element (a hit test the scene sets,
// as the stand-in draws nothing to cast rays against).
//
// Once per frame, after the frame's work (LateUpdate of the current camera),
// it compares the screen size with the size it saw last and reports any
// change to the engine's screen-resize hook. Main thread.

#include <functional>

#include "kiln/behaviour.h"
#include "kiln/math/vector2.h"

namespace quarl {

class UICamera : public kiln::Behaviour {
 public:
  static constexpr int kNoTouch = -100;

  // The enabled event camera of the current engine, or null.
  static UICamera* current();
  static int currentTouchID();
  static void set_currentTouchID(int id);
  // True when the point (pixels) hits a UI element of the current camera.
  static bool Raycast(kiln::Vector2 screen_point);

  // Gets the change in pixels (new minus old) of width and height. One hook
  // per engine; the client layer sets it.
  using ScreenResizeHook = std::function<void(int width_change, int height_change)>;
  static void SetScreenResizeHook(ScreenResizeHook hook);

  float touchDragThreshold = 40.0f;
  int lastLateUpdateFrame() const { return last_late_update_frame_; }
  std::function<bool(kiln::Vector2)> hit_test;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void CheckScreenSize();

  int last_late_update_frame_ = -1;
};

}  // namespace quarl
