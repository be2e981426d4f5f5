/*
 * Drives Lua beat handlers from engine frames and checks which ones ran, in what order and with
 * which arguments. A Looper component on a game object connects the engine's frame to the Lua
 * state; handlers append to a global Lua table, and Log reads that table back as one string. Most
 * tests add handlers, step the engine and then compare the log, so the fixture's looper must be
 * running before the first step.
 */
#include "lbind/looper.h"

#include <gtest/gtest.h>

#include "kiln/engine.h"
#include "lua_fixture.h"

namespace {

using lbind_test::LuaTest;

class BeatsTest : public LuaTest {
 protected:
  void SetUp() override {
    // The fixed step is set explicitly because the expected number of FixedUpdateBeat calls is
    // worked out from 0.02.
    engine_.time().set_fixedDeltaTime(0.02f);
    looper_ = &engine_.CreateGameObject("lua").AddComponent<lbind::Looper>();
    looper_->Run(state_);
    Run("log = {}");
  }
  // Joins the entries and empties the table in one chunk, so each call returns only what was
  // logged since the one before.
  std::string Log() {
    Run("__log = table.concat(log, ',') log = {}");
    return state_.GetGlobal<std::string>("__log").value_or("");
  }
  kiln::Engine engine_;
  lbind::Looper* looper_ = nullptr;
};

TEST_F(BeatsTest, FiresUpdateLateAndFixedFromTheFrame) {
  Run(R"(
    UpdateBeat:Add(function(dt, udt) log[#log + 1] = string.format('u%.2f/%.2f', dt, udt) end)
    LateUpdateBeat:Add(function() log[#log + 1] = 'late' end)
    FixedUpdateBeat:Add(function(fdt) log[#log + 1] = string.format('f%.2f', fdt) end)
  )");
  engine_.step(0.05);
  // Two fixed steps of 0.02 fit in 0.05; they run before Update.
  EXPECT_EQ(Log(), "f0.02,f0.02,u0.05/0.05,late");
  engine_.time().set_timeScale(0.5f);
  // The first handler argument follows the time scale and the second does not: a step of 0.1 at
  // half speed prints as u0.05/0.10.
  engine_.step(0.1);
  // 0.05 of scaled time plus the 0.01 left over: three fixed steps.
  EXPECT_EQ(Log(), "f0.02,f0.02,f0.02,u0.05/0.10,late");
}

TEST_F(BeatsTest, HandlersRunInOrderWithTheirSelf) {
  // A.tick is added twice with different selfs and counts as two handlers. The last one has no
  // self, so its first argument would be the frame's time. The tables are also stored in globals,
  // as locals end with this chunk and the Remove below needs them.
  Run(R"(
    local A = { name = 'A' } function A:tick() log[#log + 1] = self.name end
    local B = { name = 'B' }
    UpdateBeat:Add(A.tick, A)
    UpdateBeat:Add(A.tick, B)
    UpdateBeat:Add(function() log[#log + 1] = 'plain' end)
    objA, objB = A, B
  )");
  engine_.step(0.016);
  EXPECT_EQ(Log(), "A,B,plain");
  // Removal matches function and self together: the A.tick entry bound to objA has the same
  // function and must stay.
  Run("UpdateBeat:Remove(objA.tick, objB)");
  engine_.step(0.016);
  EXPECT_EQ(Log(), "A,plain");
}

TEST_F(BeatsTest, RemovalDuringDispatchIsSafe) {
  // In the first frame, first removes itself and third and adds one more, so only first and second
  // run. The next frame runs second and the added handler.
  Run(R"(
    local function second() log[#log + 1] = 'second' end
    local function third() log[#log + 1] = 'third' end
    local function first()
      log[#log + 1] = 'first'
      UpdateBeat:Remove(first)   -- itself
      UpdateBeat:Remove(third)   -- one not yet called this beat
      UpdateBeat:Add(function() log[#log + 1] = 'added' end)  -- next beat
    end
    UpdateBeat:Add(first) UpdateBeat:Add(second) UpdateBeat:Add(third)
  )");
  engine_.step(0.016);
  EXPECT_EQ(Log(), "first,second");
  engine_.step(0.016);
  EXPECT_EQ(Log(), "second,added");
  // The two left are second and the added one; first ran a single time, so it added a single
  // handler.
  EXPECT_EQ(Eval<int>("UpdateBeat:Count()"), 2);
}

TEST_F(BeatsTest, ErrorInAHandlerIsReportedAndTheOthersRun) {
  Run(R"(
    UpdateBeat:Add(function() error('tick failed') end)
    UpdateBeat:Add(function() log[#log + 1] = 'still' end)
  )");
  engine_.step(0.016);
  EXPECT_EQ(Log(), "still");
  // Must be an ASSERT, because the next lines index the first error and its traceback.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("tick failed"), std::string::npos);
  EXPECT_NE(tracebacks_[0].find("stack traceback"), std::string::npos);
}

TEST_F(BeatsTest, StoppedLooperAndClosedStateFireNothing) {
  Run("UpdateBeat:Add(function() log[#log + 1] = 'u' end)");
  looper_->Stop();
  engine_.step(0.016);
  EXPECT_EQ(Log(), "");
  // Stopping leaves the handler registered: after running again it fires without being added a
  // second time.
  looper_->Run(state_);
  engine_.step(0.016);
  EXPECT_EQ(Log(), "u");
  state_.Close();
  // Closing the state is enough to end the looper, with no call to Stop.
  EXPECT_FALSE(looper_->running());
  engine_.step(0.016);  // no access to the closed state
}

// Handlers see exactly the arguments a beat was fired with: none, some,
// more than the frame's own, and trailing nils all count.
TEST_F(BeatsTest, HandlersGetExactlyTheArgumentsOfFire) {
  // select('#', ...) counts trailing nils, which the length of a table would not do reliably. The
  // extra parentheses around select(i, ...) cut its results to one value. method leaves self out
  // of its count, so both handlers must report the same number.
  Run(R"(
    local function count(...)
      local seen = {}
      for i = 1, select('#', ...) do seen[i] = tostring((select(i, ...))) end
      log[#log + 1] = select('#', ...) .. ':' .. table.concat(seen, '/')
    end
    local obj = {}
    local function method(self, ...) log[#log + 1] = tostring(self == obj) .. select('#', ...) end
    ev = UpdateBeat
    ev:Add(count) ev:Add(method, obj)
  )");
  const std::pair<const char*, const char*> cases[] = {
      {"ev:Fire()", "0:,true0"},
      {"ev:Fire(1)", "1:1,true1"},
      {"ev:Fire(1, 2)", "2:1/2,true2"},
      {"ev:Fire(1, 2, 3)", "3:1/2/3,true3"},
      {"ev:Fire(nil, nil)", "2:nil/nil,true2"},
      {"ev:Fire(1, 2, 3, 4, 5)", "5:1/2/3/4/5,true5"},
      {"ev:Fire(1, nil, 3, nil)", "4:1/nil/3/nil,true4"},
  };
  for (const auto& [fire, expected] : cases) {
    SCOPED_TRACE(fire);
    Run(fire);
    EXPECT_EQ(Log(), expected);
  }
}

// A beat that the JIT cannot compile also gets its handlers blacklisted for
// the whole state: every frame then runs interpreted, many times slower.
TEST_F(BeatsTest, TheJitCompilesTheBeatLoop) {
  // Counts every trace abort, and separately records the line of those inside the chunk named
  // '=lbind', where the beat loop lives. on_trace is a global because detaching it later needs the
  // same function value.
  Run(R"(
    aborts, in_beats = 0, {}
    on_trace = function(what, tr, func, pc)
      if what ~= 'abort' then return end
      aborts = aborts + 1
      local info = require('jit.util').funcinfo(func, pc)
      if info.source == '=lbind' then in_beats[#in_beats + 1] = tostring(info.loc) end
    end
    jit.attach(on_trace, 'trace')
    local function tick(self, dt, udt) self.t = self.t + dt + udt end
    for i = 1, 500 do UpdateBeat:Add(tick, { t = 0 }) end
  )");
  // 500 handlers over 200 frames make 100000 calls, enough for the loop to become hot and be
  // traced.
  for (int frame = 0; frame < 200; ++frame) engine_.step(0.016);
  Run("jit.attach(on_trace)");
  // The "?" makes a failed evaluation differ from the empty list that is expected.
  EXPECT_EQ(Eval<std::string>("table.concat(in_beats, ', ')").value_or("?"), "");
  // A handler's own first trace may end at its return into the beat.
  EXPECT_LE(Eval<int>("aborts"), 2);
}

}  // namespace
