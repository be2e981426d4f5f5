/*
 * Runs coroutines on a component and steps the engine by hand to see in which frame each wait
 * ends. StartRoutine runs a routine up to its first wait, and later engine steps resume it.
 * Stopping the routine or destroying its owner ends it. The tests step one frame first, so the
 * host has started before routines are given to it.
 */
#include "kiln/engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Host : public kiln::Behaviour {};

struct Clock {
  kiln::Engine engine;
  // Built from the engine, so it must stay declared after it.
  Host& host = engine.CreateGameObject("host").AddComponent<Host>();

  // Steps frames of `dt` until `done` or `max_frames`; returns the frames run.
  int StepUntil(const bool& done, double dt, int max_frames) {
    int frames = 0;
    while (!done && frames < max_frames) {
      engine.step(dt);
      ++frames;
    }
    return frames;
  }
};

// The wait is held by value in the coroutine, but the flag is a reference and must outlive the
// routine.
kiln::Routine SetAfter(kiln::WaitAwaiter wait, bool& flag) {
  co_await std::move(wait);
  flag = true;
}

// At scale 2 a 0.1 s frame counts as 0.2 s, so a 1 s wait takes 5 frames. At scale 0 scaled time
// stands still and the loop stops at its 50-frame cap, which is reported as 0. Realtime waits take
// 10 frames at either scale.
TEST(Routines, SecondsFollowTheTimeScale) {
  struct Case {
    float time_scale;
    bool realtime;
    int frames;  // of 0.1 s until a 1 s wait ends; 0 = never within 50
  };
  const Case cases[] = {
      {1, false, 10}, {2, false, 5}, {0, false, 0}, {0, true, 10}, {2, true, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.time_scale) + (c.realtime ? " realtime" : " scaled"));
    Clock clock;
    clock.engine.time().set_timeScale(c.time_scale);
    clock.engine.step(0.1);  // the host is started
    bool done = false;
    clock.host.StartRoutine(SetAfter(c.realtime ? kiln::WaitForSecondsRealtime(1.0) : kiln::WaitForSeconds(1.0), done));
    const int frames = clock.StepUntil(done, 0.1, 50);
    EXPECT_EQ(done ? frames : 0, c.frames);
  }
}

TEST(Routines, FirstStepRunsInsideStartThenOneWaitPerFrame) {
  Clock clock;
  clock.engine.step(0.016);
  std::vector<std::string> log;
  // A lambda coroutine reads its captures from the lambda object, so the lambda is named and kept
  // alive while the routine runs; a temporary would leave dangling references.
  auto routine = [&]() -> kiln::Routine {
    log.push_back("first");
    co_await kiln::NextFrame();
    log.push_back("second");
    co_await kiln::WaitForEndOfFrame();
    log.push_back("end of frame");
    co_await kiln::WaitForFixedUpdate();
    log.push_back("after fixed");
  };
  clock.host.StartRoutine(routine());
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  clock.engine.step(0.02);
  // One step ends two waits, since the end of a frame follows its normal resume. The fixed update
  // wait is left for the next step.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "end of frame"}));
  clock.engine.step(0.02);
  EXPECT_EQ(log.back(), "after fixed");
}

TEST(Routines, StopOneStopAllAndOwnerDestructionEndThem) {
  Clock clock;
  clock.engine.step(0.016);
  int ticks_a = 0, ticks_b = 0;
  auto ticker = [](int& ticks) -> kiln::Routine {
    for (;;) {
      ++ticks;
      co_await kiln::NextFrame();
    }
  };
  kiln::RoutineHandle a = clock.host.StartRoutine(ticker(ticks_a));
  clock.host.StartRoutine(ticker(ticks_b));
  clock.engine.step(0.016);
  // One tick inside StartRoutine and one from the step.
  EXPECT_EQ(ticks_a, 2);
  clock.host.StopRoutine(a);
  clock.host.StopRoutine(a);  // stale handle: harmless
  clock.engine.step(0.016);
  EXPECT_EQ(ticks_a, 2);
  EXPECT_EQ(ticks_b, 3);
  clock.host.StopAllRoutines();
  clock.engine.step(0.016);
  EXPECT_EQ(ticks_b, 3);

  // A routine whose owner dies is destroyed and never resumes; its locals
  // are released with it.
  auto token = std::make_shared<int>(0);
  // The token is moved into the routine, so its locals hold the last strong reference and this
  // pointer expires when they are released.
  std::weak_ptr<int> watch = token;
  auto holder = [](std::shared_ptr<int> held) -> kiln::Routine {
    for (;;) {
      ++*held;
      co_await kiln::WaitForSeconds(0.01);
    }
  };
  clock.host.StartRoutine(holder(std::move(token)));
  clock.engine.step(0.016);
  clock.engine.Destroy(&clock.host.gameObject());
  clock.engine.step(0.016);
  clock.engine.step(0.016);
  EXPECT_TRUE(watch.expired());
}

TEST(Routines, NestedRoutineAndPredicateWait) {
  Clock clock;
  clock.engine.step(0.016);
  bool gate = false;
  std::vector<std::string> log;
  auto inner = [&]() -> kiln::Routine {
    co_await kiln::WaitUntil([&] { return gate; });
    log.push_back("inner");
  };
  auto outer = [&]() -> kiln::Routine {
    co_await inner();
    log.push_back("outer");
  };
  clock.host.StartRoutine(outer());
  for (int i = 0; i < 3; ++i) clock.engine.step(0.016);
  EXPECT_TRUE(log.empty());
  gate = true;
  clock.engine.step(0.016);
  // When the inner routine finishes, the outer one resumes in the same step and does not wait for
  // another frame.
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
}

}  // namespace
