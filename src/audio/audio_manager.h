#pragma once
// Plays the game's music and sound effects. Music runs on two sources that
// cross-fade when the track changes; effects run in 30 slots with
// priorities, delays, fade envelopes, optional 3D placement (a position or
// an object to follow) and speeds. The 'B' effect never overlaps itself;
// the 'C' effect ducks the music while it plays. Clips come from the
// resource cache: each slot and music source holds one caller reference of
// its clip's loader and gives it back when the clip leaves.
//
// A component on the persistent "AudioController" object, one per engine
// (Instance()). Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "audio/audio_fade_queue.h"
#include "audio/clip_info.h"
#include "kiln/behaviour.h"
#include "kiln/math/vector3.h"
#include "kiln/object.h"

namespace kiln {
class AudioClip;
class AudioSource;
class GameObject;
class Transform;
}  // namespace kiln

namespace vorn {

class AbstractLoader;

enum class DuckingState : int32_t { Start = 0, Extend = 1, Cancel = 2, None = 3 };

// What an effect request asks for, as the script passes it.
struct SFXRequest {
  float delay = 0;
  float volume = 1;
  int priority = 0;
  bool loop = false;
  float fadeInTime = 0;
  float fadeOutTime = 0;
  kiln::Transform* playObj = nullptr;
  std::optional<kiln::Vector3> position;
  std::optional<float> distance;
  float selfSpeed = 1;
  bool ignoreGlobalSpeed = false;
};

class AudioManager : public kiln::Behaviour {
 public:
  static constexpr int SFXNum = 30;
  static constexpr int BgmCloseQueueIndex = 100;
  static constexpr int kCloseQueueCount = 4;
  static constexpr float kSFXCloseTime = 1.5f;
  static constexpr float kBgmCloseTime = 0.75f;
  static constexpr float kDuckVolDecrease = 0.2921f;
  static constexpr float kDuckFloor = 0.2f;
  static constexpr const char* kSFXTemplate = "Prefabs/Audio/SFX";

  static AudioManager& Instance();
  // The instance when one exists; never makes one.
  static AudioManager* Existing();
  // Unloads everything and destroys the owner object; the next Instance()
  // starts afresh.
  static void Reset();

  // The 30 effect slots, from the cached effect template.
  void LoadSFXObj();

  bool MusicOn() const;
  void SetMusicOn(bool on);
  bool SoundOn() const;
  void SetSoundOn(bool on);
  float MusicVolume() const;
  void SetMusicVolume(float volume);
  float SoundVolume() const;
  void SetSoundVolume(float volume);

  void PlayBGM(const std::string& path, bool loop = true, bool force = false, bool fadeOutStop = false,
               float fileVolume = 1);
  float GetBGMTime() const;
  void SetBGMTime(float time);
  void StopBGM();
  void PauseBGM();
  void ResumeBGM();

  // Each returns whether the effect plays, and its slot through `index`
  // (-1 when it does not).
  bool PlaySFX(const std::string& path, int& index, const SFXRequest& request = {});
  bool PlayBSFX(const std::string& path, int& index, const SFXRequest& request = {});
  bool PlayCSFX(const std::string& path, int& index, const SFXRequest& request = {});
  // Closes the music first; the effect waits, held, until the music is
  // silent, then plays from its start.
  bool PlaySFXCloseBGM(const std::string& path, int& index, const SFXRequest& request = {});
  // Resumes a held slot from the start.
  void PlaySFX(int index);
  void StopSFX(int index, bool fadeOut = false, float fadeOutTime = 0);
  void SetSFXGlobalSpeed(float globalSpeed);
  void SetSFXSourceVolume(int index, float newVolume);
  void SetListenerPosition(const kiln::Vector3& position);
  void SetPause(bool appPause);
  // The UI toolkit's click sounds; the slot's source, or null when none plays.
  kiln::AudioSource* PlayQUARLSFX(kiln::AudioClip* clip, float volume);

  // --- state, for the glue and for tests --------------------------------------
  kiln::AudioSource* BgmSource(int which) const { return bgmSources_[which].get(); }
  int bgmIndex() const { return bgmIndex_; }
  bool crossfading() const { return crossfade_; }
  kiln::AudioSource* SFXSource(int index) const;
  bool SlotTaken(int index) const;
  bool SlotHeld(int index) const;
  int SlotPriority(int index) const;
  const std::string& SlotPath(int index) const;
  int bIndex() const { return bIndex_; }
  int cIndex() const { return cIndex_; }
  int currUseIndex() const { return currUseIndex_; }
  DuckingState duckingState() const { return duckingState_; }
  const AudioFadeQueue& FadeQueue(int index) const { return fadeQueues_[index]; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  using Slots = std::array<int, SFXNum>;

  static bool InSlots(int index) { return index >= 0 && index < SFXNum; }
  bool EffectsRefused(bool loop) const;
  float EffectsVolume() const;

  // Music.
  kiln::AudioClip* LoadBGMAudioClip(const std::string& path, bool loop, bool force, float fileVolume);
  void PlayBGMAfterDownload(const std::string& path, bool loop, bool force, float fileVolume);
  void StartTrack(kiln::AudioClip* clip, const std::string& path, bool loop, float fileVolume);
  void UnloadBGM();
  void UnloadBGMSource(int which);
  void CrossFadeStep(float deltaTime);
  void FinishCrossFade();

  // Effects.
  kiln::AudioClip* LoadAudioClip(const std::string& path);
  int GetEmptyIndex();
  void DelSFXClip(int index);
  void PlaySFXBase(int index, kiln::AudioClip* clip, const std::string& path, const SFXRequest& request);
  void TakeSlot(int index);
  void DuckingStep(float deltaTime);
  void RaiseMusic(float deltaTime, float target);
  void AddCloseQueue(int index);
  void OnCloseEnded(int index);

  kiln::Ref<kiln::GameObject> audioListener_;
  std::array<kiln::Ref<kiln::AudioSource>, 2> bgmSources_;
  std::array<float, 2> bgmFileVolumes_{1, 1};
  std::array<std::string, 2> bgmPaths_;
  int bgmIndex_ = 0;
  std::string currBGMPath_;
  uint32_t bgmUID_ = 0;
  bool crossfade_ = false;
  float fadeTime_ = 0;
  float fadeTimeMax_ = 3;
  ClipInfo bgmClip_;
  ClipInfo sfxClip_;

  std::array<kiln::Ref<kiln::AudioSource>, SFXNum> sfxSources_;
  std::array<float, SFXNum> sfxSourcesVolumes_{};
  Slots sfxIndexes_{};
  Slots pauseIndexes_{};
  Slots sfxPriorities_{};
  std::array<std::string, SFXNum> sfxPaths_;
  std::array<float, SFXNum> sfxSelfSpeeds_{};
  std::array<bool, SFXNum> sfxIgnoreGlobalSpeeds_{};
  float sfxGlobalSpeed_ = 1;
  std::array<kiln::Ref<kiln::Transform>, SFXNum> playSFXTrans_;
  std::array<AudioFadeQueue, SFXNum> fadeQueues_;
  std::array<AudioCloseQueue, kCloseQueueCount> closeQueues_;
  int closeQueueIndex_ = 0;
  int poolIndex_ = 0;
  int currUseIndex_ = -1;
  int bIndex_ = -1;
  int cIndex_ = -1;
  DuckingState duckingState_ = DuckingState::None;
  float duckDeltaTime_ = 0;
  float tmpVol_ = 0;
  int playSFXCount_ = 0;
  bool isAppPause_ = false;
};

}  // namespace vorn
