/*
 * Connects the audio manager to the script interface and the service registry, which calls back
 * for interface sounds, for making the effect slots and for the reset.
 */
#include "audio/audio_wiring.h"

#include <memory>

#include "audio/audio_manager.h"
#include "audio/wrap_audio_manager.h"
#include "core/script_apis.h"
#include "core/service_registry.h"
#include "res/res_module.h"

namespace vorn {
namespace {

class AudioLayerSounds final : public SoundCalls {
 public:
  void PlayQUARLSFX(kiln::AudioClip& clip, float volume) override {
    AudioManager::Instance().PlayQUARLSFX(&clip, volume);
  }
};

}  // namespace

void WireAudio() {
  ScriptApis::Instance().Add("AudioManager", RegisterAudioManager);
  auto& registry = ServiceRegistry::Instance();
  registry.SetSound(std::make_unique<AudioLayerSounds>());
  registry.SetRun(RunSlot::SoundEffects, [] { AudioManager::Instance().LoadSFXObj(); });
  // The sources let go of their clips before the loaders are released.
  registry.SetReset(ResetSlot::ResModule, [] {
    // Does nothing if no manager exists, so a reset never creates one, unlike the two callbacks
    // above that use Instance().
    AudioManager::Reset();
    ResModule::Reset();
  });
}

}  // namespace vorn
