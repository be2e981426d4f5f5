#pragma once
// The UI event camera: turns touches and the mouse into UI events for the
// object under them (UIEventReceiver): hover, press, selection (taken by
// the pressed object), drag once a touch moved past the drag threshold,
// drop, and click when a press ends over the object it began on without
// having moved past the click threshold. The first enabled camera handles
// input, in its Update; hits are looked up through every enabled camera.
//
// Hits: the widget under the point that takes touches (it has a receiver,
// or raycastTarget), inside the clipping of its panels, on a layer of the
// camera's mask; the highest panel depth, then widget depth, wins. A hit
// test the scene sets (hit_test) replaces this for Raycast(point) alone.
//
// Once per frame, after the frame's work (LateUpdate of the current camera),
// it compares the screen size with the size it saw last and reports any
// change to the engine's screen-resize hook. Main thread.

#include <cstdint>
#include <functional>

#include "kiln/behaviour.h"
#include "kiln/math/vector2.h"
#include "kiln/math/vector3.h"

namespace kiln {
class GameObject;
}

namespace quarl {

class UIRoot;

// One touch or mouse button as the camera follows it.
struct UITouch {
  int id = 0;
  kiln::Vector2 pos;
  kiln::Vector2 delta;       // the last move
  kiln::Vector2 totalDelta;  // since the press
  kiln::Ref<kiln::GameObject> pressed;
  kiln::Ref<kiln::GameObject> current;  // under it now
  kiln::Ref<kiln::GameObject> dragged;
  bool dragStarted = false;
  bool clickAllowed = true;
  float pressTime = 0;
};

class UICamera : public kiln::Behaviour {
 public:
  static constexpr int kNoTouch = -100;
  // Mouse buttons count as touches -1 (left), -2 (right), -3 (middle).
  static constexpr int kLeftMouse = -1;
  static constexpr float kDoubleClickSeconds = 0.25f;
  enum class ControlScheme : int { Mouse = 0, Touch = 1, Controller = 2 };

  // The enabled event camera of the current engine, or null.
  static UICamera* current();
  static int currentTouchID();
  static void set_currentTouchID(int id);
  // The touch being handled while an event is delivered, else null.
  static const UITouch* currentTouch();
  // True when the point (pixels) hits a UI element: by the current
  // camera's hit_test when the scene set one, else as Hit finds it.
  static bool Raycast(kiln::Vector2 screen_point);
  // The object the point (pixels) hits, through every enabled camera.
  static kiln::GameObject* Hit(kiln::Vector2 screen_point);
  // The point (pixels) in the world of the current camera's UI root.
  static kiln::Vector3 ScreenToWorld(kiln::Vector2 screen_point);

  static kiln::GameObject* selectedObject();
  // Tells the old selection it lost it and the new one it has it.
  static void set_selectedObject(kiln::GameObject* go);
  static kiln::GameObject* hoveredObject();
  // True while a touch or button that began on `go` is held.
  static bool IsPressed(const kiln::GameObject* go);
  static bool isDragging();
  static ControlScheme currentScheme();
  static void set_currentScheme(ControlScheme scheme);

  // Gets the change in pixels (new minus old) of width and height. One hook
  // per engine; the client layer sets it.
  using ScreenResizeHook = std::function<void(int width_change, int height_change)>;
  static void SetScreenResizeHook(ScreenResizeHook hook);

  float touchDragThreshold = 40.0f;
  float touchClickThreshold = 40.0f;
  float mouseDragThreshold = 4.0f;
  float mouseClickThreshold = 10.0f;
  bool useTouch = true;
  bool useMouse = true;
  int32_t eventReceiverMask = -1;  // layers whose widgets take events
  int lastLateUpdateFrame() const { return last_late_update_frame_; }
  std::function<bool(kiln::Vector2)> hit_test;

  // The UI root this camera looks at: the one above it, else the first.
  UIRoot* root() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void CheckScreenSize();
  void ProcessTouches();
  void ProcessMouse();

  int last_late_update_frame_ = -1;
  kiln::Vector2 mouse_seen_;  // where the mouse was last frame
  bool hovering_ = false;     // the hovered object of last frame, which may since have died
};

}  // namespace quarl
