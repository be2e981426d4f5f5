/*
 * Runs short Lua chunks against the AudioManager binding and checks what reaches both sides. The
 * fixture registers the binding in a Lua state; a chunk stores its results in globals, which the
 * test reads back and compares with the manager's slots, music and settings. Error texts raised by
 * chunks are collected, so a failed run can show the last one.
 */
#include "audio/wrap_audio_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fixture.h"
#include "lbind/lbind.h"
#include "support/lua_script.h"

namespace vorn_test {
namespace {

class AudioScriptApi : public AudioFixture {
 protected:
  AudioScriptApi() {
    state.SetErrorHandler([this](const lbind::ErrorEvent& e) {
      script_errors.emplace_back(e.message);
      return e.requested;
    });
    vorn::RegisterAudioManager(state);
  }
  void Run(const std::string& code) {
    ASSERT_TRUE(state.DoString(code, "=test")) << (script_errors.empty() ? "" : script_errors.back());
  }
  // Yields an empty string when the chunk raised nothing, which is why the bad-argument test
  // compares with "".
  std::string Fails(const std::string& code) { return ErrorRaisedBy(state, code).value_or(""); }

  lbind::State state;
  std::vector<std::string> script_errors;
};

// Slots are handed out in order: the first sound gets 0, the missing file gets -1 and uses up
// none, so the next two get 1 and 2. The last three calls must merely not raise.
TEST_F(AudioScriptApi, EffectsReturnTheResultAndTheSlot) {
  Run(R"(
    local am = AudioManager.Instance
    ok1, i1 = am:PlaySFX("ui/sfx/long.wav")
    ok2, i2 = am:PlaySFX("ui/sfx/none.wav")
    ok3, i3 = am:PlayCSFX("ui/sfx/long.wav", 0, 0.5, 3, true)
    ok4, i4 = am:PlayBSFX("ui/sfx/long.wav", 0, 1, 0, false, 0, 0, nil, nil, 20)
    am:StopSFX(i1, true)
    am:StopSFX(30)
    am:PlaySFX(-1)
  )");
  EXPECT_EQ(state.GetGlobal<bool>("ok1"), true);
  EXPECT_EQ(state.GetGlobal<int>("i1"), 0);
  EXPECT_EQ(state.GetGlobal<bool>("ok2"), false);
  EXPECT_EQ(state.GetGlobal<int>("i2"), -1);
  EXPECT_EQ(state.GetGlobal<int>("i3"), 1);
  EXPECT_EQ(manager->cIndex(), 1);
  EXPECT_FLOAT_EQ(Slot(1).volume(), 0.5f);
  EXPECT_TRUE(Slot(1).loop);
  EXPECT_EQ(state.GetGlobal<int>("i4"), 2);
  EXPECT_FLOAT_EQ(Slot(2).maxDistance(), 20);
}

TEST_F(AudioScriptApi, SettingsAndMusic) {
  Run(R"(
    local am = AudioManager.Instance
    am.MusicVolume = 2
    am.SoundVolume = 0.5
    am:PlayBGM("ui/music/a.wav")
    volume, sound, on = am.MusicVolume, am.SoundVolume, am.MusicOn
    am.SoundOn = false
    off = am.SoundOn
  )");
  // 2 was written and 1 comes back, so the volume is clamped.
  EXPECT_EQ(state.GetGlobal<float>("volume"), 1.0f);
  EXPECT_EQ(state.GetGlobal<float>("sound"), 0.5f);
  EXPECT_EQ(state.GetGlobal<bool>("on"), true);
  EXPECT_EQ(state.GetGlobal<bool>("off"), false);
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_FALSE(settings().soundOn()) << "stored in the toolkit's settings";
}

TEST_F(AudioScriptApi, BadArgumentsRaiseErrors) {
  const char* cases[] = {
      "AudioManager.Instance:PlaySFX({})",
      "AudioManager.Instance:PlayBGM()",
      "AudioManager.Instance:StopSFX('x')",
      "AudioManager.Instance:PlaySFX('ui/sfx/long.wav', 'late')",
  };
  for (const char* code : cases) EXPECT_NE(Fails(code), "") << code;
  // Slot 0 goes to the first sound played, so finding it free shows that no refused call started
  // one.
  EXPECT_FALSE(manager->SlotTaken(0));
}

}  // namespace
}  // namespace vorn_test
