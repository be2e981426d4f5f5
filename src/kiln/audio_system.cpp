/*
 * Drives the registered sources from a frame hook that the constructor adds and the destructor
 * removes. The hook captures `this`, so it must not outlive the system.
 */
#include "kiln/audio_system.h"

#include <algorithm>

#include "kiln/audio_source.h"
#include "kiln/engine.h"

namespace kiln {

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine),
      hook_(engine.AddFrameHook(FramePhase::FrameStart,
                                [this] { Advance(engine_.time().unscaledDeltaTime()); })) {}

AudioSystem::~AudioSystem() { engine_.RemoveFrameHook(hook_); }

AudioSystem& AudioSystem::Of(Engine& engine) { return engine.instances().GetOrCreate<AudioSystem>(engine); }

void AudioSystem::set_volume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSystem::Add(AudioSource& source) {
  // A source listed twice would advance twice per frame. The list holds plain pointers, so a
  // source must be removed before it is destroyed.
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::Remove(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::Advance(double seconds) {
  if (pause_ || seconds <= 0) return;
  for (AudioSource* source : sources_) source->Advance(seconds);
}

}  // namespace kiln
