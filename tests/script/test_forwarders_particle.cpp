#include "script/particle_event_forwarder.h"

#include <vector>

#include "forwarders_fixture.h"
#include "kiln/particle_system.h"
#include "script/wrap_forwarders.h"

namespace vorn_test {
namespace {

using vorn::LuaParticleEvent;

constexpr double kFrame = 0.25;  // exact in binary, so sums are exact

class ParticleForwarderTest : public ForwardersFixture {
 protected:
  LuaParticleEvent& Effect(float duration, bool with_system = true) {
    kiln::GameObject& go = engine.CreateGameObject("Effect");
    if (with_system) go.AddComponent<kiln::ParticleSystem>().main().duration = duration;
    return go.AddComponent<LuaParticleEvent>();
  }
  // Native callback counting the frames on which it fired.
  void Count(LuaParticleEvent& effect) {
    effect.set_complete([this](kiln::GameObject*) { fired.push_back(frame); });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      engine.step(kFrame);
    }
  }

  int frame = 0;
  std::vector<int> fired;
};

TEST_F(ParticleForwarderTest, FiresOnceWhenUnpausedTimeReachesTheDuration) {
  struct Case {
    const char* what;
    float duration;
    bool with_system;
    int pause_after;   // frames before pausing (-1: never)
    int pause_frames;  // frames spent paused
    int expected_frame;
  };
  const Case cases[] = {
      {"two seconds", 2.0f, true, -1, 0, 8},
      {"paused at 1.5 s for 10 s", 2.0f, true, 6, 40, 48},  // 0.5 s after resuming
      {"no particle system: first frame", 2.0f, false, -1, 0, 1},
      {"zero duration: first frame", 0.0f, true, -1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame = 0;
    fired.clear();
    LuaParticleEvent& effect = Effect(c.duration, c.with_system);
    Count(effect);
    if (c.pause_after >= 0) {
      Frames(c.pause_after);
      effect.Pause(true);
      Frames(c.pause_frames);
      effect.Pause(false);
    }
    Frames(60);
    EXPECT_EQ(fired, std::vector<int>{c.expected_frame});
    EXPECT_TRUE(effect.didComplete());
    EXPECT_EQ(effect.timer(), 0.0f);
    engine.DestroyImmediate(&effect.gameObject());
  }
}

TEST_F(ParticleForwarderTest, SettingCompleteAgainCountsAFreshDuration) {
  LuaParticleEvent& effect = Effect(1.0f);
  Count(effect);
  Frames(4);
  ASSERT_EQ(fired, std::vector<int>{4});
  Count(effect);
  EXPECT_FALSE(effect.didComplete());
  Frames(8);
  EXPECT_EQ(fired, (std::vector<int>{4, 8}));
}

// Disabling drops the callback: a pooled effect re-enabled later completes
// silently until a script sets `complete` again.
TEST_F(ParticleForwarderTest, DisableDropsTheCallbackAndReenableNeedsANewOne) {
  LuaParticleEvent& effect = Effect(1.0f);
  Count(effect);
  Frames(2);
  effect.set_enabled(false);
  EXPECT_FALSE(effect.has_callback());
  EXPECT_EQ(effect.timer(), 0.0f);
  effect.set_enabled(true);
  Frames(8);
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(effect.didComplete());
  Count(effect);  // timer reset when it completed: a full duration again
  Frames(4);
  EXPECT_EQ(fired, std::vector<int>{14});
}

TEST_F(ParticleForwarderTest, ResetClearsEverythingButKeepsCounting) {
  LuaParticleEvent& effect = Effect(1.0f);
  Count(effect);
  Frames(3);
  effect.Reset();
  EXPECT_FALSE(effect.has_callback());
  EXPECT_EQ(effect.timer(), 0.0f);
  Frames(10);
  EXPECT_TRUE(fired.empty());
}

TEST_F(ParticleForwarderTest, ALuaCallbackGetsTheObjectAndItsErrorsAreReported) {
  LuaParticleEvent& effect = Effect(0.5f);
  Expose("fx", &effect);
  Expose("fx_go", &effect.gameObject());
  Run("done = 0 fx.complete = LuaParticleEvent_GameObjectDelegate(function(go) done = done + 1 got = go end)");
  Frames(2);
  EXPECT_EQ(Int("done"), 1);
  EXPECT_TRUE(Check("got == fx_go"));
  EXPECT_TRUE(Check("fx.complete == nil"));  // write-only

  Run("function __G__TRACKBACK_ERROR__(prefix, message) reported = message end");
  Run("fx.complete = function() error('fx broke') end");
  Frames(2);
  EXPECT_NE(Str("reported").find("fx broke"), std::string::npos);
  EXPECT_TRUE(effect.alive());
  Run("fx:Reset() fx:Pause(true)");
  EXPECT_TRUE(effect.paused());
  EXPECT_FALSE(effect.has_callback());
}

// A Lua callback held past its state (closed, or no longer the host's) never runs.
TEST_F(ParticleForwarderTest, ACallbackFromAnOldOrForeignStateDoesNothing) {
  LuaParticleEvent& kept = Effect(0.5f);
  engine.DontDestroyOnLoad(&kept.gameObject());
  Expose("fx", &kept);
  Run("calls = 0 fx.complete = function() calls = calls + 1 end");
  Start();  // restart: the old state is closed
  Frames(4);
  EXPECT_TRUE(kept.didComplete());
  EXPECT_EQ(Int("calls"), -1);  // the new state never saw it

  // A state that is open but not the host's (as one replaced without closing).
  lbind::State foreign;
  vorn::RegisterForwarders(foreign);
  foreign.SetGlobal("fx", lbind::Value(static_cast<kiln::Object*>(&kept)));
  ASSERT_TRUE(foreign.DoString("calls = 0 fx.complete = function() calls = calls + 1 end"));
  Frames(4);
  EXPECT_EQ(foreign.GetGlobal<int>("calls"), 0);
}

}  // namespace
}  // namespace vorn_test
