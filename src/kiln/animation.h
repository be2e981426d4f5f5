#pragma once
// What scripts set on animated objects headless: the legacy animation
// component with its clips by name, and the animator with its controller
// asset. Nothing is animated; the values are kept for client code.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kiln/assets/animation_clip.h"
#include "kiln/behaviour.h"
#include "kiln/object.h"

namespace kiln {

class Animation : public Behaviour {
 public:
  // Held under `name`, replacing a clip held under it; a null clip is ignored.
  void AddClip(AnimationClip* clip, std::string name);
  // Null when none is held under `name` (or it was unloaded).
  AnimationClip* GetClip(std::string_view name) const;
  int GetClipCount() const { return static_cast<int>(clips_.size()); }

 private:
  std::vector<std::pair<std::string, Ref<AnimationClip>>> clips_;
};

class RuntimeAnimatorController : public Object {};

class Animator : public Behaviour {
 public:
  RuntimeAnimatorController* runtimeAnimatorController() const { return controller_.get(); }
  void set_runtimeAnimatorController(RuntimeAnimatorController* controller) { controller_ = controller; }

 private:
  Ref<RuntimeAnimatorController> controller_;
};

}  // namespace kiln
