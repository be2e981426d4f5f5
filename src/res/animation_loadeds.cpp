/*
 * Applies loaded animation assets to their components. OnLoaded either hands the loader to
 * LoadedTargets along with the component's game object or releases it, then runs the callback;
 * with no loader, as after a failure, just the callback runs, with a null result.
 */
#include "res/animation_loadeds.h"

#include "kiln/game_object.h"
#include "res/abstract_loader.h"
#include "res/loaded_targets.h"

namespace vorn {

void AnimationClipLoaded::OnLoaded(const std::string& url, bool, const LoaderResult& resultObj,
                                   const std::shared_ptr<AbstractLoader>& loader) {
  if (loader) {
    kiln::Animation* animation = anim.get();
    if (!animation) {
      loader->Release();
    } else {
      clip = dynamic_cast<kiln::AnimationClip*>(resultObj.object());
      if (kiln::AnimationClip* loaded = clip.get()) {
        // isDirty is not consulted: this class has no GetOwner of its own, so several pending
        // clips for one animation are all added.
        animation->AddClip(loaded, loaded->name());
        LoadedTargets::Current().Register(animation->gameObject(), loader);
      } else {
        loader->Release();
      }
    }
  }
  if (callback) callback(clip.get() != nullptr, clip.get(), loader, url);
}

void AnimationClipLoaded::Reset() {
  AbstractLoaded::Reset();
  anim.reset();
  clip.reset();
}

void RuntimeAnimatorControllerLoaded::OnLoaded(const std::string& url, bool, const LoaderResult& resultObj,
                                               const std::shared_ptr<AbstractLoader>& loader) {
  if (loader) {
    kiln::Animator* target = animator.get();
    if (!target) {
      loader->Release();
    } else {
      animatorController = dynamic_cast<kiln::RuntimeAnimatorController*>(resultObj.object());
      // A superseded request leaves the animator alone, yet the callback still receives the
      // controller that was loaded.
      if (isDirty) {
        loader->Release();
      } else {
        target->set_runtimeAnimatorController(animatorController.get());
        LoadedTargets::Current().Register(target->gameObject(), loader);
      }
    }
  }
  if (callback) callback(animatorController.get() != nullptr, animatorController.get(), loader, url);
}

void RuntimeAnimatorControllerLoaded::Reset() {
  AbstractLoaded::Reset();
  animator.reset();
  animatorController.reset();
}

}  // namespace vorn
