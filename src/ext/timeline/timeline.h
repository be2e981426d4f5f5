#pragma once
// ext::timeline: the small part of a timeline system that the client
// calls: timeline assets with tracks and clips (control clips with their
// source-object reference), their output bindings, and a director that
// plays one on the engine's clock through a graph whose root playable has
// a speed. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "kiln/behaviour.h"
#include "kiln/object.h"

namespace ext::timeline {

// A reference to a scene object that an asset cannot hold itself.
struct ExposedReference {
  std::string exposedName;
  kiln::Ref<kiln::Object> defaultValue;
};

class PlayableAsset {
 public:
  virtual ~PlayableAsset() = default;
};

// Activates a scene object (its source) while the clip plays.
class ControlPlayableAsset : public PlayableAsset {
 public:
  ExposedReference sourceGameObject;
};

struct TimelineClip {
  std::string displayName;
  std::shared_ptr<PlayableAsset> asset;
  double start = 0;
  double duration = 1;
  double end() const { return start + duration; }
};

class TrackAsset {
 public:
  explicit TrackAsset(std::string name) : name(std::move(name)) {}
  std::string name;
  std::vector<TimelineClip> clips;
};

// One output of a timeline: its stream name and the track it comes from.
struct PlayableBinding {
  std::string streamName;
  TrackAsset* sourceObject = nullptr;
};

class TimelineAsset : public kiln::Object {
 public:
  TrackAsset& CreateTrack(std::string name);
  const std::vector<std::shared_ptr<TrackAsset>>& tracks() const { return tracks_; }
  // One output per track, in track order; the stream name is the track's name.
  std::vector<PlayableBinding> outputs() const;
  double duration() const;

 private:
  std::vector<std::shared_ptr<TrackAsset>> tracks_;
};

class Playable {
 public:
  double GetSpeed() const { return speed_; }
  void SetSpeed(double speed) { speed_ = speed; }

 private:
  double speed_ = 1;
};

class PlayableGraph {
 public:
  bool IsValid() const { return !roots_.empty(); }
  int GetRootPlayableCount() const { return static_cast<int>(roots_.size()); }
  // Null outside the roots.
  Playable* GetRootPlayable(int index);
  void Create() { roots_.assign(1, Playable{}); }
  void Destroy() { roots_.clear(); }

 private:
  std::vector<Playable> roots_;
};

class PlayableDirector : public kiln::Behaviour {
 public:
  kiln::Ref<TimelineAsset> playableAsset;
  double time = 0;
  bool playing() const { return playing_; }
  // Builds the graph when needed and plays from the current time.
  void Play();
  void Stop();
  PlayableGraph& playableGraph() { return graph_; }
  void SetGenericBinding(const void* key, kiln::Object* value);
  kiln::Object* GetGenericBinding(const void* key) const;

 protected:
  void Update() override;

 private:
  struct Binding {
    const void* key;
    kiln::Ref<kiln::Object> value;
  };
  PlayableGraph graph_;
  std::vector<Binding> bindings_;
  bool playing_ = false;
};

}  // namespace ext::timeline
