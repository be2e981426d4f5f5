#pragma once
// The records of requests that put an animation clip on a legacy animation
// component, and a controller on an animator (the newest request per
// animator alone applies). Main thread only.

#include "kiln/animation.h"
#include "kiln/assets/animation_clip.h"
#include "kiln/object.h"
#include "res/abstract_loaded.h"

namespace vorn {

class AnimationClipLoaded : public AbstractLoaded {
 public:
  kiln::Ref<kiln::Animation> anim;
  kiln::Ref<kiln::AnimationClip> clip;  // the result

  // The clip goes on the animation under its own name. The callback gets
  // (clip present, clip).
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  void Reset() override;
};

class RuntimeAnimatorControllerLoaded : public AbstractLoaded {
 public:
  kiln::Ref<kiln::Animator> animator;
  kiln::Ref<kiln::RuntimeAnimatorController> animatorController;  // the result

  // The callback gets (controller present, controller).
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  kiln::Object* GetOwner() const override { return animator.get(); }
  void Reset() override;
};

}  // namespace vorn
