/*
 * Turns play requests into work on two music sources and a fixed set of effect slots, then moves
 * volumes and frees slots in Update. A music request goes through PlayBGM to StartTrack, which
 * swaps the sources and lets CrossFadeStep blend them. An effect request loads its clip, gets a
 * slot from GetEmptyIndex and is set up by PlaySFXBase. The state of a slot is spread over
 * parallel arrays under one index, and DelSFXClip empties it. LoadSFXObj has to run before effects
 * can sound, as it gives the slots their sources.
 */
#include "audio/audio_manager.h"

#include <algorithm>
#include <limits>
#include <typeinfo>
#include <utility>

#include <fmt/format.h>

#include "kiln/assets/audio_clip.h"
#include "kiln/audio_listener.h"
#include "kiln/audio_source.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "kiln/transform.h"
#include "kiln/assets/object_template.h"
#include "quarl/ui_sound_settings.h"
#include "res/abstract_loader.h"
#include "res/caller_references.h"
#include "res/res_cache.h"
#include "res/res_manager.h"

namespace vorn {
namespace {

quarl::UISoundSettings& Settings() { return quarl::UISoundSettings::Of(kiln::CurrentEngine()); }

// Gives back the reference a clip request of `path` took.
void ReleaseClip(std::string& path) {
  // An empty path means no reference is held. Clearing the path after the release makes a second
  // call harmless, so the unload paths can call this without checking first.
  if (path.empty()) return;
  ResCache::ReleaseAssets({path}, {typeid(kiln::AudioClip)});
  path.clear();
}

}  // namespace

// --- the single instance ------------------------------------------------------------------

AudioManager& AudioManager::Instance() {
  // Existing() finds a manager only after Awake has bound it to the engine, so Awake must keep
  // that Bind or each call here would build another controller.
  if (AudioManager* existing = Existing()) return *existing;
  kiln::Engine& engine = kiln::CurrentEngine();
  kiln::GameObject& controller = engine.CreateGameObject("AudioController");
  engine.DontDestroyOnLoad(&controller);
  return controller.AddComponent<AudioManager>();
}

AudioManager* AudioManager::Existing() {
  kiln::Engine* engine = kiln::Engine::Current();
  return engine ? engine->instances().Get<AudioManager>() : nullptr;
}

// Never creates a manager just to tear it down. The clips are released before the object is
// destroyed, because the paths that give their references back are stored in this component.
void AudioManager::Reset() {
  AudioManager* manager = Existing();
  if (!manager) return;
  // Ending the fade first leaves one music source with a clip; the two unloads below then work on
  // sources that no fade is still driving.
  if (manager->crossfade_) manager->FinishCrossFade();
  manager->UnloadBGMSource(0);
  manager->UnloadBGMSource(1);
  manager->duckingState_ = DuckingState::None;
  for (int i = 0; i < SFXNum; ++i) {
    if (!manager->sfxIndexes_[i]) continue;
    if (kiln::AudioSource* source = manager->sfxSources_[i].get()) source->Stop();
    manager->DelSFXClip(i);
  }
  kiln::Engine& engine = manager->engine();
  engine.DestroyImmediate(&manager->gameObject());
  engine.instances().Unbind<AudioManager>(manager);
}

void AudioManager::Awake() {
  kiln::Engine& engine = this->engine();
  engine.instances().Bind<AudioManager>(this);
  for (auto& source : bgmSources_) {
    source = &gameObject().AddComponent<kiln::AudioSource>();
    source->playOnAwake = false;
  }
  kiln::GameObject& listener = engine.CreateGameObject("AudioListener");
  listener.transform().SetParent(&transform(), false);
  listener.AddComponent<kiln::AudioListener>();
  audioListener_ = &listener;
  // The arrays are zeroed by their initialisers, but both hold factors: a 0 would silence a slot
  // or stop its pitch, so they start at the neutral 1.
  sfxSelfSpeeds_.fill(1);
  sfxSourcesVolumes_.fill(1);
}

void AudioManager::OnDestroy() { engine().instances().Unbind<AudioManager>(this); }

void AudioManager::OnApplicationPause(bool paused) { isAppPause_ = paused; }

void AudioManager::LoadSFXObj() {
  // Without the template the slots keep null sources. Update stops at the first null one, and the
  // slot methods test for it.
  kiln::GameObject* original = ResCache::CacheGameObject(&gameObject(), kSFXTemplate);
  if (!original) return;
  for (int i = 0; i < SFXNum; ++i) {
    kiln::GameObject& copy = kiln::Instantiate(*original, &transform());
    // Two digits with a leading zero: SFX00 to SFX29.
    copy.set_name(fmt::format("SFX{0:02}", i));
    kiln::AudioSource* source = copy.GetComponent<kiln::AudioSource>();
    if (!source) source = &copy.AddComponent<kiln::AudioSource>();
    sfxSources_[i] = source;
  }
  // Switched off only after the loop, so the copies are made from the template as it was cached.
  original->SetActive(false);
}

// --- settings -------------------------------------------------------------------------------

bool AudioManager::MusicOn() const { return Settings().musicOn(); }

// Switching off stops the source but keeps its clip, so switching on can replay it. If PlayBGM was
// called while music was off, it unloaded the source and kept only the path; the last branch then
// loads that track, looping and at file volume 1.
void AudioManager::SetMusicOn(bool on) {
  Settings().set_musicOn(on);
  kiln::AudioSource* current = bgmSources_[bgmIndex_].get();
  if (!on) {
    if (current) current->Stop();
    return;
  }
  if (current && current->clip())
    current->Play();
  else
    PlayBGM(currBGMPath_, true, false, false, 1);
}

bool AudioManager::SoundOn() const { return Settings().soundOn(); }

// Effects are not stopped when turned off: their volume becomes 0 and they keep running, so
// turning sound on again returns each to its own requested factor.
void AudioManager::SetSoundOn(bool on) {
  Settings().set_soundOn(on);
  float effects = EffectsVolume();
  for (int i = 0; i < SFXNum; ++i)
    if (kiln::AudioSource* source = sfxSources_[i].get(); source && source->clip())
      source->set_volume(effects * sfxSourcesVolumes_[i]);
}

float AudioManager::MusicVolume() const { return Settings().musicVolume(); }

void AudioManager::SetMusicVolume(float volume) {
  // Stored within 0..1, so a request of 1.4 is kept as 1. During a cross-fade the volumes set
  // below last only until the next CrossFadeStep, which reads the new setting itself.
  Settings().set_musicVolume(std::clamp(volume, 0.0f, 1.0f));
  float music = MusicVolume();
  for (int i = 0; i < 2; ++i)
    if (kiln::AudioSource* source = bgmSources_[i].get()) source->set_volume(music * bgmFileVolumes_[i]);
}

float AudioManager::SoundVolume() const { return Settings().soundVolume(); }

void AudioManager::SetSoundVolume(float volume) {
  Settings().set_soundVolume(std::clamp(volume, 0.0f, 1.0f));
  float effects = EffectsVolume();
  for (int i = 0; i < SFXNum; ++i)
    if (kiln::AudioSource* source = sfxSources_[i].get(); source && source->clip())
      source->set_volume(effects * sfxSourcesVolumes_[i]);
}

// The one place where the switch and the volume meet; code that scales an effect uses this and
// needs no separate test for sound being off.
float AudioManager::EffectsVolume() const { return SoundOn() ? SoundVolume() : 0.0f; }

// Only one-shots are turned away while effects are off. A looping request still gets its slot and
// runs at volume 0.
bool AudioManager::EffectsRefused(bool loop) const { return !SoundOn() && !loop; }

// --- music ----------------------------------------------------------------------------------

void AudioManager::PlayBGM(const std::string& path, bool loop, bool force, bool fadeOutStop, float fileVolume) {
  // Compared before currBGMPath_ is overwritten on the next line; after it the answer would always
  // be true.
  bool samePath = path == currBGMPath_;
  currBGMPath_ = path;
  // Gives this request a new number even if nothing is played, so a download still running for an
  // earlier request finds itself outdated.
  ++bgmUID_;
  if (!MusicOn() && !force) {
    UnloadBGM();
    return;
  }
  // StartTrack reuses the source that is fading out, so that fade has to end and release its clip
  // first.
  if (crossfade_) FinishCrossFade();
  kiln::AudioSource* current = bgmSources_[bgmIndex_].get();
  if (samePath && current && current->clip()) {
    // A repeated request for a playing track changes nothing, not even its loop flag or volume. A
    // stopped or paused one is started again on the same source, without a cross-fade.
    if (current->isPlaying()) return;
    current->loop = loop;
    current->Play();
    current->set_volume(MusicVolume() * fileVolume);
    bgmFileVolumes_[bgmIndex_] = fileVolume;
    return;
  }
  kiln::AudioClip* clip = LoadBGMAudioClip(path, loop, force, fileVolume);
  // No clip means an empty path, a failed load or a download under way. The current track then
  // plays on, unless fadeOutStop asks for a fade to silence, which is a cross-fade to a source
  // without a clip.
  if (clip || fadeOutStop) StartTrack(clip, path, loop, fileVolume);
}

kiln::AudioClip* AudioManager::LoadBGMAudioClip(const std::string& path, bool loop, bool force, float fileVolume) {
  if (path.empty()) return nullptr;
  if (ResManager::IsLocalAsset(path)) return ResCache::LoadAudioClip(path);
  // The number is captured by value and compared when the download ends. If this request is 5 and
  // another PlayBGM raises bgmUID_ to 6, the finished download of 5 plays nothing.
  uint32_t uid = bgmUID_;
  kiln::Ref<AudioManager> self = this;
  ResCache::LoadAudioClipAsync(path, [self, uid, loop, force, fileVolume](
                                         bool success, kiln::Object*,
                                         const std::shared_ptr<AbstractLoader>& loader, const std::string& path) {
    // The request's reference is only a ticket for the download: the
    // track takes its own when it plays.
    if (loader) CallerReferences::Current().GiveBack(loader);
    // The manager may have been destroyed by Reset while the download ran, so it is tested before
    // its number is read.
    AudioManager* manager = self.get();
    if (!success || !manager || manager->bgmUID_ != uid) return;
    manager->PlayBGMAfterDownload(path, loop, force, fileVolume);
  });
  return nullptr;
}

// The music switch is tested again, as it may have changed during the download. A fade may be
// running too: with fadeOutStop the old track began fading out when the request was made, and that
// fade is completed before the new one starts.
void AudioManager::PlayBGMAfterDownload(const std::string& path, bool loop, bool force, float fileVolume) {
  if (!MusicOn() && !force) return;
  kiln::AudioClip* clip = ResCache::LoadAudioClip(path);
  if (!clip) return;
  if (crossfade_) FinishCrossFade();
  StartTrack(clip, path, loop, fileVolume);
}

// Callers finish a running cross-fade first. The source switched to therefore has no clip, which
// matters because UnloadBGMSource clears bgmClip_ when it removes one, and bgmClip_ has just been
// filled here.
void AudioManager::StartTrack(kiln::AudioClip* clip, const std::string& path, bool loop, float fileVolume) {
  bgmClip_.Clip = clip;
  bgmClip_.Loop = loop;
  bgmClip_.Volume = MusicVolume() * fileVolume;
  bgmClip_.PanLevel = 0;
  bgmClip_.IgnoreGlobalSpeed = true;
  // Flips 0 to 1 and 1 to 0. From here bgmIndex_ names the incoming source, and the other one is
  // the track fading out.
  bgmIndex_ ^= 1;
  bgmFileVolumes_[bgmIndex_] = fileVolume;
  UnloadBGMSource(bgmIndex_);
  kiln::AudioSource* next = bgmSources_[bgmIndex_].get();
  if (clip && next) {
    // Kept only when a clip is played, since this path is what later gives the clip's reference
    // back.
    bgmPaths_[bgmIndex_] = path;
    bgmClip_.PlayOn(*next, 1);
  } else {
    bgmClip_.Clear();
  }
  crossfade_ = true;
  fadeTime_ = 0;
  // Sets the starting volumes at once: at time 0 the curve is 1, so the old track stays at full
  // volume and the new one is silent before the next frame.
  CrossFadeStep(0);
}

void AudioManager::UnloadBGM() { UnloadBGMSource(bgmIndex_); }

void AudioManager::UnloadBGMSource(int which) {
  kiln::AudioSource* source = bgmSources_[which].get();
  if (source && source->clip()) {
    // The source drops the clip before ReleaseClip gives the reference back, so it never points at
    // a clip whose reference is gone.
    source->set_clip(nullptr);
    bgmClip_.Clear();
  }
  ReleaseClip(bgmPaths_[which]);
}

// The two weights add up to 1 but the curve is steep. With fadeTimeMax_ at 3, after 1.5 seconds f
// is 0.5 to the fourth, 0.0625: the old track is at about 6 percent and the new one at about 94.
void AudioManager::CrossFadeStep(float deltaTime) {
  int oldIndex = bgmIndex_ ^ 1;
  float music = MusicVolume();
  float f = FadeOutCurve(fadeTime_, fadeTimeMax_);
  if (kiln::AudioSource* old = bgmSources_[oldIndex].get()) old->set_volume(f * music * bgmFileVolumes_[oldIndex]);
  if (kiln::AudioSource* next = bgmSources_[bgmIndex_].get())
    next->set_volume((1 - f) * music * bgmFileVolumes_[bgmIndex_]);
  // Tested after the volumes are set, so the last step leaves the new track at full volume. The
  // comparison is strict: a time exactly equal to the maximum takes one more step.
  if (fadeTime_ > fadeTimeMax_) {
    if (kiln::AudioSource* old = bgmSources_[oldIndex].get()) old->Stop();
    UnloadBGMSource(oldIndex);
    crossfade_ = false;
    fadeTime_ = 0;
  } else {
    fadeTime_ += deltaTime;
  }
}

void AudioManager::FinishCrossFade() {
  // Any time past the maximum ends the fade in one step; the curve clamps its input, so f is 0 and
  // the new track jumps to its full volume.
  fadeTime_ = fadeTimeMax_ + 1;
  CrossFadeStep(0);
}

float AudioManager::GetBGMTime() const {
  kiln::AudioSource* current = bgmSources_[bgmIndex_].get();
  return current ? current->time() : 0.0f;
}

void AudioManager::SetBGMTime(float time) {
  if (kiln::AudioSource* current = bgmSources_[bgmIndex_].get()) current->set_time(time);
}

// The clip and path stay in place, so PlayBGM with the same path can restart the track without
// loading it.
void AudioManager::StopBGM() {
  if (kiln::AudioSource* current = bgmSources_[bgmIndex_].get()) current->Stop();
}

void AudioManager::PauseBGM() {
  if (kiln::AudioSource* current = bgmSources_[bgmIndex_].get()) current->Pause();
}

void AudioManager::ResumeBGM() {
  if (kiln::AudioSource* current = bgmSources_[bgmIndex_].get(); current && current->clip()) current->UnPause();
}

// --- effects --------------------------------------------------------------------------------

kiln::AudioSource* AudioManager::SFXSource(int index) const {
  return InSlots(index) ? sfxSources_[index].get() : nullptr;
}
bool AudioManager::SlotTaken(int index) const { return InSlots(index) && sfxIndexes_[index] == 1; }
bool AudioManager::SlotHeld(int index) const { return InSlots(index) && pauseIndexes_[index] == 1; }
int AudioManager::SlotPriority(int index) const { return InSlots(index) ? sfxPriorities_[index] : 0; }
// Returns a reference, so an index outside the slots needs a string that outlives the call.
const std::string& AudioManager::SlotPath(int index) const {
  static const std::string kNone;
  return InSlots(index) ? sfxPaths_[index] : kNone;
}

// A clip that is not local gives null, so this request is not played. Unlike music, no callback
// here starts it once it arrives.
kiln::AudioClip* AudioManager::LoadAudioClip(const std::string& path) {
  if (path.empty()) return nullptr;
  if (ResManager::IsLocalAsset(path)) return ResCache::LoadAudioClip(path);
  ResManager::TryLoadAsset(path, nullptr, false);
  return nullptr;
}

bool AudioManager::PlaySFX(const std::string& path, int& index, const SFXRequest& request) {
  index = -1;
  if (EffectsRefused(request.loop)) return false;
  // Loaded before a slot is chosen: GetEmptyIndex may throw out a playing effect, which must not
  // happen for a clip that cannot be played.
  kiln::AudioClip* clip = LoadAudioClip(path);
  if (!clip) return false;
  index = GetEmptyIndex();
  TakeSlot(index);
  PlaySFXBase(index, clip, path, request);
  return true;
}

void AudioManager::TakeSlot(int index) { poolIndex_ = index + 1; }

// Takes the first free slot. If all are taken, the lowest priority loses, and the lower index wins
// a tie: with 5, 2, 2 and higher values after them, slot 1 is cut off. The returned slot has been
// emptied.
int AudioManager::GetEmptyIndex() {
  int chosen = -1;
  for (int i = 0; i < SFXNum && chosen < 0; ++i)
    if (sfxIndexes_[i] != 1) chosen = i;
  if (chosen < 0) {
    chosen = 0;
    for (int i = 1; i < SFXNum; ++i)
      if (sfxPriorities_[i] < sfxPriorities_[chosen]) chosen = i;
    // The lowest priority being the maximum means all slots have it, so priority cannot decide.
    // The effect that has played the shortest time is replaced instead; a missing source counts as
    // 0.
    if (sfxPriorities_[chosen] == std::numeric_limits<int>::max()) {
      float shortest = std::numeric_limits<float>::max();
      for (int i = 0; i < SFXNum; ++i) {
        kiln::AudioSource* source = sfxSources_[i].get();
        float played = source ? source->time() : 0.0f;
        if (played < shortest) {
          shortest = played;
          chosen = i;
        }
      }
    }
  }
  DelSFXClip(chosen);
  return chosen;
}

// Empties a slot whether or not it is in use. The priority is left behind, which does not affect
// GetEmptyIndex, as it compares priorities only when all slots are taken.
void AudioManager::DelSFXClip(int index) {
  if (!InSlots(index)) return;
  // The special roles end with the effect; otherwise the next effect in this slot would be treated
  // as the 'B', 'C' or waiting one.
  if (bIndex_ == index) bIndex_ = -1;
  if (cIndex_ == index) cIndex_ = -1;
  if (currUseIndex_ == index) currUseIndex_ = -1;
  playSFXTrans_[index].reset();
  if (kiln::AudioSource* source = sfxSources_[index].get()) source->set_clip(nullptr);
  sfxIndexes_[index] = 0;
  pauseIndexes_[index] = 0;
  sfxIgnoreGlobalSpeeds_[index] = false;
  sfxSelfSpeeds_[index] = 1;
  ReleaseClip(sfxPaths_[index]);
}

// Expects a slot emptied by DelSFXClip and a clip that is not null, as its length is read below.
// Filling a slot that was not emptied would overwrite the path needed to release its old clip.
void AudioManager::PlaySFXBase(int index, kiln::AudioClip* clip, const std::string& path,
                               const SFXRequest& request) {
  kiln::AudioSource* source = sfxSources_[index].get();
  sfxClip_.Clip = clip;
  // An object takes precedence over a fixed position. Its position is copied now for the start,
  // and Update copies it again each frame.
  if (request.playObj) {
    if (source) source->transform().set_position(request.playObj->position());
    playSFXTrans_[index] = request.playObj;
    sfxClip_.PanLevel = 1;
  } else if (request.position) {
    if (source) source->transform().set_position(*request.position);
    sfxClip_.PanLevel = 1;
  } else {
    sfxClip_.PanLevel = 0;
  }
  sfxClip_.DelaySecond = request.delay;
  // Silent while effects are off, looping or not: turning them on brings
  // a looping effect in.
  sfxClip_.Volume = request.fadeInTime > 0 ? 0.0f : EffectsVolume() * request.volume;
  sfxClip_.Pitch = request.selfSpeed;
  sfxClip_.Loop = request.loop;
  sfxClip_.Distance = request.distance.value_or(ClipInfo::kDefaultDistance);
  sfxClip_.IgnoreGlobalSpeed = request.ignoreGlobalSpeed;

  // Marks the slot as taken; from here GetEmptyIndex passes over it while another is free.
  sfxIndexes_[index] = 1;
  sfxPriorities_[index] = request.priority;
  sfxPaths_[index] = path;
  sfxSelfSpeeds_[index] = request.selfSpeed;
  sfxSourcesVolumes_[index] = request.volume;
  sfxIgnoreGlobalSpeeds_[index] = request.ignoreGlobalSpeed;

  // The source takes the new effect's settings before its fade queue reads
  // whether it loops.
  if (source) sfxClip_.PlayOn(*source, sfxGlobalSpeed_);
  // sfxClip_ is shared by all slots and only carries settings into PlayOn, so it is emptied after
  // each use.
  sfxClip_.Clear();
  fadeQueues_[index].SetAudio(source, index, request.delay, request.volume, clip->length(), request.fadeInTime,
                              request.fadeOutTime);

  // Restarts the duck ramp from zero. A duck already in progress or being held is left alone, so
  // further effects do not lower the music again.
  if (duckingState_ == DuckingState::Cancel || duckingState_ == DuckingState::None) {
    duckingState_ = DuckingState::Start;
    duckDeltaTime_ = 0;
    tmpVol_ = 0;
  }
  if (poolIndex_ >= SFXNum) poolIndex_ = 0;
}

bool AudioManager::PlayBSFX(const std::string& path, int& index, const SFXRequest& request) {
  index = -1;
  if (EffectsRefused(request.loop)) return false;
  // Reports success with the slot already playing. The new path is not loaded, so no extra
  // reference is taken.
  if (SlotTaken(bIndex_)) {
    index = bIndex_;
    return true;
  }
  kiln::AudioClip* clip = LoadAudioClip(path);
  if (!clip) return false;
  index = GetEmptyIndex();
  TakeSlot(index);
  // Set after GetEmptyIndex, which clears bIndex_ if it empties the slot that index names.
  bIndex_ = index;
  PlaySFXBase(index, clip, path, request);
  return true;
}

bool AudioManager::PlayCSFX(const std::string& path, int& index, const SFXRequest& request) {
  index = -1;
  if (EffectsRefused(request.loop)) return false;
  kiln::AudioClip* clip = LoadAudioClip(path);
  if (!clip) return false;
  // A new 'C' effect replaces the old one in the same slot. Its clip is already loaded here, so a
  // failed load leaves the old one playing.
  if (InSlots(cIndex_)) {
    index = cIndex_;
    DelSFXClip(index);
  } else {
    index = GetEmptyIndex();
    TakeSlot(index);
  }
  // Needed on both paths: DelSFXClip has just reset cIndex_ to -1 when the slot is reused.
  cIndex_ = index;
  PlaySFXBase(index, clip, path, request);
  return true;
}

bool AudioManager::PlaySFXCloseBGM(const std::string& path, int& index, const SFXRequest& request) {
  index = -1;
  if (EffectsRefused(request.loop)) return false;
  // Only one effect waits for the music: an earlier one still waiting
  // gives its slot up.
  if (InSlots(currUseIndex_) && pauseIndexes_[currUseIndex_]) DelSFXClip(currUseIndex_);
  currUseIndex_ = -1;
  AddCloseQueue(BgmCloseQueueIndex);
  bool played = PlaySFX(path, index, request);
  if (played) {
    // PlaySFX has already started the source, so it is paused at once. The held mark keeps Update
    // from taking the silent source for a finished effect and emptying the slot.
    pauseIndexes_[index] = 1;
    currUseIndex_ = index;
    if (kiln::AudioSource* source = sfxSources_[index].get()) source->Pause();
  }
  return played;
}

void AudioManager::PlaySFX(int index) {
  if (!InSlots(index)) return;
  pauseIndexes_[index] = 0;
  // Once released, the effect no longer waits for the music, so a later close of the music does
  // not start it again.
  if (currUseIndex_ == index) currUseIndex_ = -1;
  if (kiln::AudioSource* source = sfxSources_[index].get()) source->Play();
}

// Does not empty the slot itself. A later Update finds the source no longer playing and does so,
// unless the slot is held.
void AudioManager::StopSFX(int index, bool fadeOut, float fadeOutTime) {
  kiln::AudioSource* source = SFXSource(index);
  if (!source || !source->clip()) return;
  if (fadeOut)
    fadeQueues_[index].StopAndFadeOut(fadeOutTime);
  else
    source->Stop();
}

void AudioManager::SetSFXGlobalSpeed(float globalSpeed) {
  sfxGlobalSpeed_ = globalSpeed;
  for (int i = 0; i < SFXNum; ++i) {
    kiln::AudioSource* source = sfxSources_[i].get();
    if (!sfxIndexes_[i] || !source || !source->isPlaying()) continue;
    // An effect with its own speed 1.5 plays at 3 under a global speed of 2, or stays at 1.5 if it
    // ignores the global one. Effects started later get the speed through PlayOn.
    source->set_pitch(sfxSelfSpeeds_[i] * (sfxIgnoreGlobalSpeeds_[i] ? 1.0f : sfxGlobalSpeed_));
  }
}

void AudioManager::SetSFXSourceVolume(int index, float newVolume) {
  kiln::AudioSource* source = SFXSource(index);
  if (source && source->clip()) source->set_volume(EffectsVolume() * newVolume);
}

void AudioManager::SetListenerPosition(const kiln::Vector3& position) {
  if (kiln::GameObject* listener = audioListener_.get()) listener->transform().set_position(position);
}

void AudioManager::SetPause(bool appPause) { isAppPause_ = appPause; }

// The caller supplies the clip, so the slot gets an empty path and DelSFXClip has no reference to
// give back. The default request has priority 0.
kiln::AudioSource* AudioManager::PlayQUARLSFX(kiln::AudioClip* clip, float volume) {
  if (!SoundOn() || !clip) return nullptr;
  int index = GetEmptyIndex();
  TakeSlot(index);
  SFXRequest request;
  request.volume = volume;
  PlaySFXBase(index, clip, "", request);
  return sfxSources_[index].get();
}

// --- close jobs -----------------------------------------------------------------------------

void AudioManager::AddCloseQueue(int index) {
  kiln::AudioSource* source = nullptr;
  float length = 0;
  if (InSlots(index)) {
    source = sfxSources_[index].get();
    length = kSFXCloseTime;
  } else if (index == BgmCloseQueueIndex) {
    source = bgmSources_[bgmIndex_].get();
    length = kBgmCloseTime;
  } else {
    return;
  }
  for (const AudioCloseQueue& queue : closeQueues_)
    if (queue.running() && queue.index() == index) return;  // already closing
  // A running job is never taken over: the next idle queue of the ring.
  for (int tried = 0; tried < kCloseQueueCount; ++tried) {
    // Starts after the queue used last and wraps around: from 0 it tries 1, 2, 3 and then 0, so
    // each queue is tested once.
    closeQueueIndex_ = (closeQueueIndex_ + 1) % kCloseQueueCount;
    if (!closeQueues_[closeQueueIndex_].running()) {
      closeQueues_[closeQueueIndex_].SetAudio(source, index, length);
      return;
    }
  }
  // Every queue busy: close at once.
  if (source) source->Stop();
  OnCloseEnded(index);
}

// The end of a music close starts the effect held for it, if there is one; the end of a slot's
// close empties that slot.
void AudioManager::OnCloseEnded(int index) {
  if (index == BgmCloseQueueIndex) {
    if (InSlots(currUseIndex_)) PlaySFX(currUseIndex_);
  } else {
    DelSFXClip(index);
  }
}

// --- every frame ----------------------------------------------------------------------------

void AudioManager::Update() {
  float deltaTime = engine().time().deltaTime();
  // Runs before the pause test, so a cross-fade goes on while the rest of the frame is skipped.
  if (crossfade_) CrossFadeStep(deltaTime);
  playSFXCount_ = 0;
  if (isAppPause_) return;
  for (int i = 0; i < SFXNum; ++i) {
    kiln::AudioSource* source = sfxSources_[i].get();
    // LoadSFXObj fills the slots from 0 upwards, so a null source here normally means that none
    // were made.
    if (!source) break;
    if (!source->clip()) continue;
    if (source->isPlaying() || pauseIndexes_[i]) {
      if (playSFXTrans_[i])
        source->transform().set_position(playSFXTrans_[i]->position());
      else
        playSFXTrans_[i].reset();  // a destroyed object is no longer followed
      // Only the 'C' slot is counted, so the result is 0 or 1. It must be known before
      // DuckingStep, which lowers the music only when it is not 0.
      if (i == cIndex_) ++playSFXCount_;
    } else {
      DelSFXClip(i);
    }
  }
  DuckingStep(deltaTime);
  // After ducking on purpose of order: both may write the music source's volume, and the close
  // job's value is the one the frame ends with.
  for (AudioCloseQueue& queue : closeQueues_)
    if (queue.Step(deltaTime)) OnCloseEnded(queue.index());
  float effects = EffectsVolume();
  for (AudioFadeQueue& queue : fadeQueues_) queue.Step(deltaTime, effects);
}

void AudioManager::RaiseMusic(float deltaTime, float target) {
  kiln::AudioSource* current = bgmSources_[bgmIndex_].get();
  duckDeltaTime_ += deltaTime;
  // The ramp's total so far minus what was already added, which gives a steady 0.2921 per second
  // at any frame rate. Two frames of 0.1 seconds add 0.02921 each.
  float amount = kDuckVolDecrease * duckDeltaTime_ - tmpVol_;
  tmpVol_ += amount;
  if (current) current->set_volume(std::min(current->volume() + amount, target));
  // After a second the volume is set to the target outright, which covers a gap larger than the
  // ramp can close.
  if (duckDeltaTime_ > 1) {
    duckingState_ = DuckingState::None;
    if (current) current->set_volume(target);
  }
}

void AudioManager::DuckingStep(float deltaTime) {
  // CrossFadeStep writes the same volumes each frame, so ducking waits until it is done.
  if (crossfade_) return;
  kiln::AudioSource* current = bgmSources_[bgmIndex_].get();
  float target = MusicVolume() * bgmFileVolumes_[bgmIndex_];
  if (playSFXCount_ == 0) {
    // Resets the ramp only on entering Cancel; doing so each frame would keep the time from ever
    // passing one second.
    if (duckingState_ != DuckingState::Cancel) {
      duckingState_ = DuckingState::Cancel;
      duckDeltaTime_ = 0;
      tmpVol_ = 0;
    }
    RaiseMusic(deltaTime, target);
    return;
  }
  switch (duckingState_) {
    case DuckingState::Start: {
      duckDeltaTime_ += deltaTime;
      float amount = kDuckVolDecrease * duckDeltaTime_ - tmpVol_;
      tmpVol_ += amount;
      // The floor is the smaller of 0.2 and the target, so music set to 0.1 is not made louder by
      // ducking. From 1 a second of ramp leads to about 0.71; from 0.4 it stops at 0.2.
      if (current) current->set_volume(std::max(current->volume() - amount, std::min(kDuckFloor, target)));
      if (duckDeltaTime_ > 1) {
        duckingState_ = DuckingState::Extend;
        duckDeltaTime_ = 0;
        tmpVol_ = 0;
      }
      break;
    }
    // The lowered volume is held until no 'C' effect is counted; the branch above then raises it.
    case DuckingState::Extend:
      duckDeltaTime_ = 0;
      break;
    case DuckingState::Cancel:
      RaiseMusic(deltaTime, target);
      break;
    case DuckingState::None:
      break;
  }
}

}  // namespace vorn
