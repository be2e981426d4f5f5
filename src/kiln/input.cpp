/*
 * Turns queued events into the state scripts read for one frame. Touch, button, key and text feeds
 * only append to queued_; NewFrame ages the old state, empties the one-frame lists and replays the
 * queue in arrival order. Axis values skip the queue and read back at once.
 */
#include "kiln/input.h"

#include <algorithm>

namespace kiln {
namespace {
bool Contains(const std::vector<std::string>& v, std::string_view k) {
  return std::find(v.begin(), v.end(), k) != v.end();
}
}  // namespace

Touch Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) return {};
  return touches_[static_cast<size_t>(index)];
}

bool Input::Held(const std::vector<int>& v, int b) { return std::find(v.begin(), v.end(), b) != v.end(); }

bool Input::GetKey(std::string_view key) const { return Contains(keys_, key); }
bool Input::GetKeyDown(std::string_view key) const { return Contains(keys_down_, key); }
bool Input::GetKeyUp(std::string_view key) const { return Contains(keys_up_, key); }

float Input::GetAxis(std::string_view axis) const {
  auto it = axes_.find(axis);
  // An axis that was never set reads as 0.
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::BeginTouch(int finger, Vector2 position) {
  queued_.push_back({Kind::TouchBegin, finger, {}, position});
}
void Input::MoveTouch(int finger, Vector2 position) {
  queued_.push_back({Kind::TouchMove, finger, {}, position});
}
void Input::EndTouch(int finger) { queued_.push_back({Kind::TouchEnd, finger, {}, {}}); }
void Input::CancelTouch(int finger) { queued_.push_back({Kind::TouchCancel, finger, {}, {}}); }

// The pointer goes into touches_, so it is good only until that vector next grows or loses an
// element.
Touch* Input::FindTouch(int finger) {
  for (auto& t : touches_)
    if (t.fingerId == finger) return &t;
  return nullptr;
}

void Input::NewFrame(float delta_time) {
  // Age last frame's state: ended touches leave, the rest stand still.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) {
    // The default for the frame; a move, end or cancel replayed below overwrites it.
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
    t.deltaTime = delta_time;
  }
  mouse_down_.clear();
  mouse_up_.clear();
  keys_down_.clear();
  keys_up_.clear();
  input_string_.clear();
  // The position is not an event: the last value set before the frame wins, whatever its order
  // among the clicks.
  mouse_position_ = pending_mouse_;

  auto events = std::move(queued_);
  // A moved-from vector has unspecified contents, so it is emptied explicitly before new events
  // arrive.
  queued_.clear();
  for (auto& e : events) {
    switch (e.kind) {
      case Kind::TouchBegin:
        // A begin for a finger still listed is ignored, which keeps fingerId unique in touches_.
        if (!FindTouch(e.id)) touches_.push_back({e.id, e.position, {}, delta_time, 1, TouchPhase::Began});
        break;
      case Kind::TouchMove:
        if (Touch* t = FindTouch(e.id)) {
          t->deltaPosition = e.position - t->position;
          t->position = e.position;
          // A touch that begins and moves in one frame stays Began, so readers do not miss its
          // start.
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        }
        break;
      case Kind::TouchEnd:
      case Kind::TouchCancel:
        if (Touch* t = FindTouch(e.id))
          t->phase = e.kind == Kind::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
        break;
      case Kind::MouseDown:
        // A repeated press is reported as down again, but the held list keeps one entry, so a
        // single release clears it.
        if (!Held(mouse_, e.id)) mouse_.push_back(e.id);
        mouse_down_.push_back(e.id);
        break;
      case Kind::MouseUp:
        // Press and release within one frame show up in both the down and up lists, while the
        // button no longer reads as held.
        std::erase(mouse_, e.id);
        mouse_up_.push_back(e.id);
        break;
      case Kind::KeyDown:
        if (!Contains(keys_, e.key)) keys_.push_back(e.key);
        keys_down_.push_back(e.key);
        break;
      case Kind::KeyUp:
        std::erase(keys_, e.key);
        keys_up_.push_back(e.key);
        break;
      case Kind::Text:
        input_string_ += e.key;
        break;
    }
  }
}

}  // namespace kiln
