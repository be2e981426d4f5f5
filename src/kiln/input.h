#pragma once
// Touches, mouse, keys and axes. Tests (and the host) feed events; they take
// effect at the start of the next frame. A touch that ends is still counted,
// with phase Ended, in the frame it ends, and is gone the frame after.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/math/vector2.h"
#include "kiln/math/vector3.h"

namespace kiln {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // --- what scripts read ----------------------------------------------------
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // A copy; an index out of range gives a default touch.
  Touch GetTouch(int index) const;
  bool touchSupported = true;
  bool multiTouchEnabled = true;
  Vector3 mousePosition() const { return mouse_position_; }
  bool GetMouseButton(int button) const { return Held(mouse_, button); }
  bool GetMouseButtonDown(int button) const { return Held(mouse_down_, button); }
  bool GetMouseButtonUp(int button) const { return Held(mouse_up_, button); }
  bool GetKey(std::string_view key) const;
  bool GetKeyDown(std::string_view key) const;
  bool GetKeyUp(std::string_view key) const;
  float GetAxis(std::string_view axis) const;
  // The text typed this frame (UTF-8), as a keyboard delivers characters.
  const std::string& inputString() const { return input_string_; }
  Vector3 acceleration;

  // --- feeding events (applied at the next frame start) ----------------------
  void BeginTouch(int finger, Vector2 position);
  void MoveTouch(int finger, Vector2 position);
  void EndTouch(int finger);
  void CancelTouch(int finger);
  void SetMousePosition(Vector3 p) { pending_mouse_ = p; }
  void PressMouse(int button) { queued_.push_back({Kind::MouseDown, button, {}, {}}); }
  void ReleaseMouse(int button) { queued_.push_back({Kind::MouseUp, button, {}, {}}); }
  void PressKey(std::string key) { queued_.push_back({Kind::KeyDown, 0, std::move(key), {}}); }
  void ReleaseKey(std::string key) { queued_.push_back({Kind::KeyUp, 0, std::move(key), {}}); }
  void TypeText(std::string text) { queued_.push_back({Kind::Text, 0, std::move(text), {}}); }
  void SetAxis(std::string axis, float value) { axes_[std::move(axis)] = value; }

  void NewFrame(float delta_time);  // by the engine

 private:
  enum class Kind { TouchBegin, TouchMove, TouchEnd, TouchCancel, MouseDown, MouseUp, KeyDown, KeyUp, Text };
  struct Event {
    Kind kind;
    int id;
    std::string key;
    Vector2 position;
  };
  static bool Held(const std::vector<int>& v, int b);
  Touch* FindTouch(int finger);

  std::vector<Touch> touches_;
  std::vector<Event> queued_;
  Vector3 mouse_position_;
  Vector3 pending_mouse_;
  std::vector<int> mouse_, mouse_down_, mouse_up_;
  std::vector<std::string> keys_, keys_down_, keys_up_;
  std::string input_string_;
  std::map<std::string, float, std::less<>> axes_;
};

}  // namespace kiln
