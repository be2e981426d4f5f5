/*
 * Keeps a clip's events sorted by inserting each at the upper bound of its time, so a replacement
 * list may come unsorted.
 */
#include "kiln/assets/animation_clip.h"

#include <algorithm>

namespace kiln {

void AnimationClip::AddEvent(AnimationEvent e) {
  auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                             [](float t, const AnimationEvent& x) { return t < x.time; });
  events_.insert(at, std::move(e));
}

void AnimationClip::set_events(std::vector<AnimationEvent> events) {
  events_.clear();
  for (auto& e : events) AddEvent(std::move(e));
}

}  // namespace kiln
