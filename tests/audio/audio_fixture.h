#pragma once
// An engine with the resource module, packages of effect and music clips
// of known lengths, the effect-slot template, and a started audio manager
// with its 30 slots. Steps the virtual clock by fixed frames.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "audio/audio_manager.h"
#include "audio/audio_wiring.h"
#include "kiln/audio_source.h"
#include "quarl/ui_sound_settings.h"
#include "res/abstract_loader.h"
#include "res/asset_loaders.h"
#include "res/caller_references.h"
#include "res/res_cache_fixture.h"

namespace vorn_test {

class AudioFixture : public ResCacheFixture {
 protected:
  static constexpr const char* kShort = "ui/sfx/short.wav";    // 1 s
  static constexpr const char* kLong = "ui/sfx/long.wav";      // 4 s
  static constexpr const char* kOther = "ui/sfx/other.wav";    // 2 s
  static constexpr const char* kTrackA = "ui/music/a.wav";     // 10 s
  static constexpr const char* kTrackB = "ui/music/b.wav";     // 10 s
  static constexpr const char* kFarA = "ui/fara/far_a.wav";    // 10 s, package withheld
  static constexpr const char* kFarB = "ui/farb/far_b.wav";    // 10 s, package withheld
  static constexpr float kFrame = 1.0f / 50;                   // exact in binary steps of 0.02 s

  AudioFixture() {
    dir.Write("src/ui/sfx/short.wav", packages_fixture::Wav(1, 1000, 1000));
    dir.Write("src/ui/sfx/long.wav", packages_fixture::Wav(1, 1000, 4000));
    dir.Write("src/ui/sfx/other.wav", packages_fixture::Wav(1, 1000, 2000));
    dir.Write("src/ui/music/a.wav", packages_fixture::Wav(1, 1000, 10000));
    dir.Write("src/ui/music/b.wav", packages_fixture::Wav(1, 1000, 10000));
    dir.Write("src/ui/fara/far_a.wav", packages_fixture::Wav(1, 1000, 10000));
    dir.Write("src/ui/farb/far_b.wav", packages_fixture::Wav(1, 1000, 10000));
    dir.Write("src/Prefabs/Audio/SFX/sfx.prefab",
              R"({"name": "SFX", "components": [{"type": "AudioSource", "properties": {}}]})");
    BuildPackages();
    Withhold("ui/fara.bytes");
    Withhold("ui/farb.bytes");
    vorn::WireAudio();
    manager = &vorn::AudioManager::Instance();
    manager->LoadSFXObj();
  }

  // Moves a package off the device; Deliver() brings it back as a download.
  void Withhold(const std::string& abUrl) {
    std::filesystem::path file = ResFolder() / abUrl;
    std::filesystem::create_directories((dir / "held" / abUrl).parent_path());
    std::filesystem::rename(file, dir / "held" / abUrl);
    MarkLazy(abUrl, fmt::format(R"({{"res": "{0}", "md5": "", "size": {1}}})", abUrl,
                                std::filesystem::file_size(dir / "held" / abUrl)));
  }
  std::string Held(const std::string& abUrl) { return TempDir::Read(dir / "held" / abUrl); }
  // Completes the pending download of `abUrl`; false when none is pending.
  bool Deliver(const std::string& abUrl) {
    for (auto& download : downloads->added)
      if (!download->completed && (download->request.targetFile.ends_with(abUrl) ||
                                   download->request.url.ends_with(abUrl))) {
        download->Finish(true, Held(abUrl));
        return true;
      }
    return false;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(kFrame);
  }
  void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

  quarl::UISoundSettings& settings() { return quarl::UISoundSettings::Of(engine); }
  kiln::AudioSource& Slot(int index) { return *manager->SFXSource(index); }
  kiln::AudioSource& Music() { return *manager->BgmSource(manager->bgmIndex()); }
  // Caller references held on a clip's loader.
  int Held(const char* path, int) {
    auto loader = Asset(path, typeid(kiln::AudioClip));
    return loader ? vorn::CallerReferences::Current().Held(*loader) : 0;
  }
  int Play(const std::string& path, vorn::SFXRequest request = {}) {
    int index = -2;
    manager->PlaySFX(path, index, request);
    return index;
  }

  vorn::AudioManager* manager = nullptr;
};

}  // namespace vorn_test
