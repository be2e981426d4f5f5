#pragma once
// The drawn children that views hand back for reuse, one pool of labels
// (type 1) and one of sprites (any other type), per engine. Pooled objects
// are moved under a pool root of their own, an inactive object that
// survives scene changes: destroying the view they came from leaves them
// alive, so the pool never hands out a destroyed object. Main thread.

#include <array>
#include <optional>
#include <vector>

#include "kiln/object.h"

namespace kiln {
class Engine;
class GameObject;
}  // namespace kiln

namespace ext::richtext {

inline constexpr int kLabelChild = 1;
inline constexpr int kSpriteChild = 2;

class ChildPool {
 public:
  static ChildPool& Of(kiln::Engine& engine);

  // Position and scale become 0, its link marker goes, and it waits under
  // the pool root.
  void Return(int type, kiln::GameObject& child);
  // The last one returned, with scale 1 again; none when the pool is empty.
  // The taker places it.
  kiln::GameObject* TakeFree(int type);
  // Forgets every pooled object (they stay where they are).
  void Clear();
  size_t Count(int type);

 private:
  std::vector<kiln::Ref<kiln::GameObject>>& ListOf(int type) { return lists_[type == kLabelChild ? 0 : 1]; }
  void DropDead(std::vector<kiln::Ref<kiln::GameObject>>& list);
  kiln::GameObject& Root(kiln::Engine& engine);

  std::array<std::vector<kiln::Ref<kiln::GameObject>>, 2> lists_;
  kiln::Ref<kiln::GameObject> root_;
};

}  // namespace ext::richtext
