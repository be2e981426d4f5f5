#pragma once
// The camera rig's brain: it sits on the main camera's object, blends
// between virtual cameras and tells listeners when the live camera cuts
// (no blend) and when a virtual camera becomes live. Only the events are
// modelled; the rig fires them through FireCameraCut and
// FireCameraActivated, which tests call directly. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "kiln/behaviour.h"
#include "kiln/object.h"

namespace ext::camrig {

class VirtualCamera : public kiln::Behaviour {
 public:
  int Priority = 10;
};

class CameraBrain;

// Listeners belong to an owner component and die with it, so a scene
// binding never calls into a destroyed component.
template <class... A>
class BrainEvent {
 public:
  using Listener = std::function<void(A...)>;
  using ListenerId = uint64_t;

  ListenerId AddListener(kiln::Component& owner, Listener fn) {
    items_.push_back({next_id_, kiln::Ref<kiln::Component>(&owner), std::move(fn)});
    return next_id_++;
  }
  void RemoveListener(ListenerId id) {
    std::erase_if(items_, [id](const Item& i) { return i.id == id; });
  }
  void RemoveAllListeners() { items_.clear(); }
  size_t size() const { return items_.size(); }
  // A listener added or removed by a listener counts from the next Invoke.
  void Invoke(A... args) {
    std::erase_if(items_, [](const Item& i) { return !i.owner; });
    auto snapshot = items_;
    for (auto& item : snapshot)
      if (item.owner) item.fn(args...);
  }

 private:
  struct Item {
    ListenerId id;
    kiln::Ref<kiln::Component> owner;
    Listener fn;
  };
  std::vector<Item> items_;
  ListenerId next_id_ = 1;
};

class CameraBrain : public kiln::Behaviour {
 public:
  using CameraCutEvent = BrainEvent<CameraBrain&>;
  // The incoming camera (now live) and the outgoing one, which may be null.
  using CameraActivatedEvent = BrainEvent<VirtualCamera*, VirtualCamera*>;

  CameraCutEvent& m_CameraCutEvent() { return camera_cut_; }
  CameraActivatedEvent& m_CameraActivatedEvent() { return camera_activated_; }
  VirtualCamera* ActiveVirtualCamera() const { return active_.get(); }

  // The rig's own moments, and the test hooks that fire them.
  void FireCameraCut();
  void FireCameraActivated(VirtualCamera* incoming, VirtualCamera* outgoing);

 private:
  CameraCutEvent camera_cut_;
  CameraActivatedEvent camera_activated_;
  kiln::Ref<VirtualCamera> active_;
};

}  // namespace ext::camrig
