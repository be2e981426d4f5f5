#pragma once
// The frame's UI pass of one engine, after LateUpdate: roots take the
// screen size, rects apply their anchors (what they anchor to first), and
// panels rebuild their draw calls, which take render queues in the order
// of the panels' depths. Holds the enabled roots, rects and panels.
// Main thread.

#include <cstdint>
#include <vector>

#include "kiln/object.h"

namespace kiln {
class Engine;
}

namespace quarl {

class UIPanel;
class UIRect;
class UIRoot;

class UILayout {
 public:
  explicit UILayout(kiln::Engine& engine);
  ~UILayout();
  UILayout(const UILayout&) = delete;
  UILayout& operator=(const UILayout&) = delete;

  static UILayout& Of(kiln::Engine& engine);

  void Add(UIRoot& root);
  void Remove(UIRoot& root);
  void Add(UIRect& rect);
  void Remove(UIRect& rect);
  void Add(UIPanel& panel);
  void Remove(UIPanel& panel);

  std::vector<UIRoot*> roots();
  // By depth; equal depths in the order they were enabled.
  std::vector<UIPanel*> panels();

  // The pass, run by the engine each frame; tests may run it between frames.
  void Run();
  // Anchoring counts passes: a rect applies its anchors once per pass.
  int pass() const { return pass_; }
  int NextPass() { return ++pass_; }

 private:
  kiln::Engine& engine_;
  uint64_t hook_ = 0;
  int pass_ = 0;
  std::vector<kiln::Ref<UIRoot>> roots_;
  std::vector<kiln::Ref<UIRect>> rects_;
  std::vector<kiln::Ref<UIPanel>> panels_;
};

}  // namespace quarl
