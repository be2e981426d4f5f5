/*
 * Keeps clips in a list searched by name; adding under a held name swaps the clip in place, so the
 * count stays the same.
 */
#include "kiln/animation.h"

namespace kiln {

void Animation::AddClip(AnimationClip* clip, std::string name) {
  if (!clip) return;
  for (auto& [held_name, held] : clips_) {
    if (held_name == name) {
      held = clip;
      return;
    }
  }
  clips_.emplace_back(std::move(name), clip);
}

AnimationClip* Animation::GetClip(std::string_view name) const {
  for (const auto& [held_name, held] : clips_)
    if (held_name == name) return held.get();
  return nullptr;
}

}  // namespace kiln
