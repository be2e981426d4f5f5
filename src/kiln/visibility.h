#pragma once
// Renderer visibility, as the renderer reports it: the object's behaviours
// hear OnBecameVisible when some camera starts seeing it and
// OnBecameInvisible when no camera sees it any more. Nothing is drawn here,
// so tests and the host call these when a renderer's visibility changes.

namespace kiln {

class GameObject;

class Visibility {
 public:
  static void SendBecameVisible(GameObject& object);
  static void SendBecameInvisible(GameObject& object);

 private:
  static void Send(GameObject& object, bool visible);
};

}  // namespace kiln
