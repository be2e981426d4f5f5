/*
 * Binds the audio manager to scripts as the global class AudioManager. Small adapters stand
 * between the two: they copy the script's string views into strings, gather the flat effect
 * arguments into one SFXRequest and hand the index back through an out parameter. One template
 * serves the four effect calls, so these share one argument order and one set of defaults.
 */
#include "audio/wrap_audio_manager.h"

#include <optional>
#include <string>
#include <string_view>

#include "audio/audio_manager.h"
#include "kiln/math/vector3.h"
#include "kiln/transform.h"
#include "lbind/lbind.h"

namespace vorn {
namespace {

using A = AudioManager;
using Play = bool (A::*)(const std::string&, int&, const SFXRequest&);

AudioManager* InstanceForScript() { return &AudioManager::Instance(); }

// P is fixed at compile time, so each effect method gets its own adapter with the same script
// signature.
template <Play P>
bool PlayEffect(A& self, std::string_view path, lbind::Out<int> index, float delay, float volume, int priority,
                bool loop, float fadeInTime, float fadeOutTime, kiln::Transform* playObj,
                std::optional<kiln::Vector3> position, std::optional<float> distance, float selfSpeed,
                bool ignoreGlobalSpeed) {
  // The values are matched by position, so their order must follow SFXRequest.
  SFXRequest request{delay,   volume,   priority,  loop,     fadeInTime, fadeOutTime, playObj,
                     position, distance, selfSpeed, ignoreGlobalSpeed};
  return (self.*P)(std::string(path), *index, request);
}

void PlayBGM(A& self, std::string_view path, bool loop, bool force, bool fadeOutStop, float fileVolume) {
  self.PlayBGM(std::string(path), loop, force, fadeOutStop, fileVolume);
}

// Picks the index-only overload, which &A::PlaySFX cannot name without a target type; the template
// above gets one from Play.
void ResumeHeld(A& self, int index) { self.PlaySFX(index); }

// Covers the eleven trailing arguments, delay to ignoreGlobalSpeed, in that order; path and index
// have no default.
auto EffectDefaults() {
  return lbind::Defaults(0.0f, 1.0f, 0, false, 0.0f, 0.0f, static_cast<kiln::Transform*>(nullptr),
                         std::optional<kiln::Vector3>(), std::optional<float>(), 1.0f, false);
}

}  // namespace

void RegisterAudioManager(lbind::State& state) {
  state.Global()
      .Class<A>("AudioManager")
      .StaticReadOnly<&InstanceForScript>("Instance")
      .Property<&A::MusicOn, &A::SetMusicOn>("MusicOn")
      .Property<&A::SoundOn, &A::SetSoundOn>("SoundOn")
      .Property<&A::MusicVolume, &A::SetMusicVolume>("MusicVolume")
      .Property<&A::SoundVolume, &A::SetSoundVolume>("SoundVolume")
      .Method<&PlayBGM>("PlayBGM", lbind::Defaults(true, false, false, 1.0f))
      .Method<&A::GetBGMTime>("GetBGMTime")
      .Method<&A::SetBGMTime>("SetBGMTime")
      .Method<&A::StopBGM>("StopBGM")
      .Method<&A::PauseBGM>("PauseBGM")
      .Method<&A::ResumeBGM>("ResumeBGM")
      .Method<&ResumeHeld>("PlaySFX")
      .Method<&PlayEffect<&A::PlaySFX>>("PlaySFX", EffectDefaults())
      .Method<&PlayEffect<&A::PlayBSFX>>("PlayBSFX", EffectDefaults())
      .Method<&PlayEffect<&A::PlayCSFX>>("PlayCSFX", EffectDefaults())
      .Method<&PlayEffect<&A::PlaySFXCloseBGM>>("PlaySFXCloseBGM", EffectDefaults())
      .Method<&A::StopSFX>("StopSFX", lbind::Defaults(false, 0.0f))
      .Method<&A::SetSFXGlobalSpeed>("SetSFXGlobalSpeed")
      .Method<&A::SetSFXSourceVolume>("SetSFXSourceVolume")
      .Method<&A::SetListenerPosition>("SetListenerPosition")
      .Method<&A::SetPause>("SetPause");
}

}  // namespace vorn
