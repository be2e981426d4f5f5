/*
 * Builds timeline assets and plays them on the engine's clock. Play creates the director's graph
 * when it has no root, and each Update moves the director's time by the frame delta times that
 * root's speed until it reaches the latest clip end. Stop rewinds to 0 and drops the graph, and
 * with it any speed set on the root.
 */
#include "ext/timeline/timeline.h"

#include <algorithm>

#include "kiln/engine.h"

namespace ext::timeline {

TrackAsset& TimelineAsset::CreateTrack(std::string name) {
  tracks_.push_back(std::make_shared<TrackAsset>(std::move(name)));
  // The reference stays valid when later tracks grow the vector, because the vector holds
  // pointers.
  return *tracks_.back();
}

std::vector<PlayableBinding> TimelineAsset::outputs() const {
  std::vector<PlayableBinding> out;
  out.reserve(tracks_.size());
  for (const auto& track : tracks_) out.push_back({track->name, track.get()});
  return out;
}

double TimelineAsset::duration() const {
  double end = 0;
  for (const auto& track : tracks_)
    for (const auto& clip : track->clips) end = std::max(end, clip.end());
  return end;
}

Playable* PlayableGraph::GetRootPlayable(int index) {
  if (index < 0 || index >= GetRootPlayableCount()) return nullptr;
  return &roots_[static_cast<size_t>(index)];
}

void PlayableDirector::Play() {
  if (!graph_.IsValid()) graph_.Create();
  playing_ = true;
}

void PlayableDirector::Stop() {
  playing_ = false;
  time = 0;
  graph_.Destroy();
}

void PlayableDirector::SetGenericBinding(const void* key, kiln::Object* value) {
  for (auto& binding : bindings_) {
    if (binding.key == key) {
      binding.value = value;
      return;
    }
  }
  bindings_.push_back({key, value});
}

kiln::Object* PlayableDirector::GetGenericBinding(const void* key) const {
  for (const auto& binding : bindings_)
    if (binding.key == key) return binding.value.get();
  return nullptr;
}

void PlayableDirector::Update() {
  if (!playing_) return;
  Playable* root = graph_.GetRootPlayable(0);
  time += engine().time().deltaTime() * (root ? root->GetSpeed() : 1.0);
  // Without an asset the end is 0, so forward playback stops on its first update.
  const double end = playableAsset ? playableAsset->duration() : 0;
  if (time >= end) {
    time = end;
    playing_ = false;
  }
}

}  // namespace ext::timeline
