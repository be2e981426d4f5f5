// Timeline bindings and speed, and the tweening library's global calls.

#include <string>

#include "core/vorn_log.h"
#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "ext/timeline/timeline.h"
#include "ext/tween/tween.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

using vorn_utils_detail::CurrentEngine;
using vorn_utils_detail::kTag;

// The first output with that stream name; later ones are not looked at.
const ext::timeline::PlayableBinding* FirstOutput(const ext::timeline::PlayableDirector& director,
                                                  std::string_view name,
                                                  std::vector<ext::timeline::PlayableBinding>& outputs) {
  if (!director.playableAsset) return nullptr;
  // Stored in the caller's vector because the returned pointer points into it; that vector must
  // live, unchanged, as long as the pointer is used.
  outputs = director.playableAsset->outputs();
  for (const auto& output : outputs)
    if (output.streamName == name) return &output;
  return nullptr;
}

}  // namespace

// Affects only root playable 0; without a director or such a root, nothing happens.
void VornUtils::SetTimelineSpeed(ext::timeline::PlayableDirector* director, double speed) {
  if (!director) return;
  if (ext::timeline::Playable* root = director->playableGraph().GetRootPlayable(0)) root->SetSpeed(speed);
}

// The stream name only serves to find the output; the binding itself is keyed by the output's
// source object. An unknown name changes nothing.
void VornUtils::SetTimelineBinding(ext::timeline::PlayableDirector* director, std::string_view bindingName,
                                   kiln::Object* obj) {
  if (!director) return;
  std::vector<ext::timeline::PlayableBinding> outputs;
  if (const auto* output = FirstOutput(*director, bindingName, outputs))
    director->SetGenericBinding(output->sourceObject, obj);
}

// Goes from the named output to its source object's clips, and points the first control clip with
// the given display name at the object. Later clips with that name are left alone.
void VornUtils::SetTimelineControlTrackBinding(ext::timeline::PlayableDirector* director, std::string_view bindingName,
                                               std::string_view clipName, kiln::GameObject* obj) {
  if (!director) return;
  std::vector<ext::timeline::PlayableBinding> outputs;
  const auto* output = FirstOutput(*director, bindingName, outputs);
  if (!output || !output->sourceObject) return;
  for (auto& clip : output->sourceObject->clips) {
    if (clip.displayName != clipName) continue;
    // The cast gives null for another asset type and also for a clip without an asset, so both end
    // in the warning.
    auto* control = dynamic_cast<ext::timeline::ControlPlayableAsset*>(clip.asset.get());
    if (!control) {
      VornLog::Warning(kTag, "SetTimelineControlTrackBinding: clip {0} of {1} is not a control clip", clipName,
                       bindingName);
      // Another clip may share the display name, so the search goes on after a mismatch.
      continue;
    }
    control->sourceGameObject = {"", kiln::Ref<kiln::Object>(obj)};
    return;
  }
}

// The tween manager belongs to the current engine, so clearing or killing tweens below acts on
// that engine's tweens alone.
std::shared_ptr<ext::tween::Sequence> VornUtils::CreateTweenSequence() {
  return ext::tween::TweenManager::Of(CurrentEngine()).CreateSequence();
}

int32_t VornUtils::ClearCachedTweens() { return ext::tween::TweenManager::Of(CurrentEngine()).ClearCachedTweens(); }

// The `complete` flag goes to the manager unchanged, and the returned number is the manager's.
int32_t VornUtils::KillAllTweens(bool complete) { return ext::tween::TweenManager::Of(CurrentEngine()).KillAll(complete); }

}  // namespace vorn
