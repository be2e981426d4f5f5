/*
 * Exercises Lua functions held by C++ as single delegates, multicast lists and std::function
 * callbacks, and C++ callables handed back to Lua. SetUp defines Lua functions that append to a
 * shared Lua table, and Log turns that table into a string so that call order can be compared. The
 * callback tests go through g_saved, a C++ global that outlives the Lua state of the test that
 * filled it.
 */
#include "lbind/delegate.h"

#include <gtest/gtest.h>

#include "lua_fixture.h"

namespace {

using lbind_test::LuaTest;

class DelegatesTest : public LuaTest {
 protected:
  void SetUp() override {
    Run("log = {} function a(s) log[#log + 1] = 'a' .. s end function b(s) log[#log + 1] = 'b' .. s end");
  }
  std::string Log() {
    // Swaps in an empty log after reading it, so a check sees the calls made since the previous
    // one.
    Run("__log = table.concat(log, ',') log = {}");
    return state_.GetGlobal<std::string>("__log").value_or("");
  }
  lbind::Delegate<void(std::string)> Fn(const char* name) {
    return lbind::Delegate<void(std::string)>(state_.GetFunction(name));
  }
};

TEST_F(DelegatesTest, MulticastCallsInOrderAndRemovesByIdentity) {
  lbind::Multicast<std::string> list;
  list.Add(Fn("a"));
  list.Add(Fn("b"));
  list.Add(Fn("a"));
  EXPECT_TRUE(list.Invoke("1"));
  EXPECT_EQ(Log(), "a1,b1,a1");
  // A second reference to the same function removes it (the latest added).
  EXPECT_TRUE(list.Remove(Fn("a")));
  EXPECT_TRUE(list.Invoke("2"));
  EXPECT_EQ(Log(), "a2,b2");
  // print was never added, so nothing matches and Remove returns false.
  EXPECT_FALSE(list.Remove(lbind::Delegate<void(std::string)>(state_.GetFunction("print"))));
  // Set replaces the whole list; the a still in it is dropped, which leaves b3 alone in the log.
  list.Set(Fn("b"));
  list.Invoke("3");
  EXPECT_EQ(Log(), "b3");
}

TEST_F(DelegatesTest, FailingDelegateIsReportedAndOthersStillRun) {
  Run("function bad() error('delegate failed') end");
  lbind::Multicast<std::string> list;
  list.Add(Fn("a"));
  list.Add(Fn("bad"));
  list.Add(Fn("b"));
  EXPECT_FALSE(list.Invoke("x"));
  EXPECT_EQ(Log(), "ax,bx");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("delegate failed"), std::string::npos);
}

std::function<void(int)> g_saved;
void SaveCallback(std::function<void(int)> fn) { g_saved = std::move(fn); }
int CallTwice(const std::function<int(int)>& fn, int x) { return fn(fn(x)); }
std::function<int(int, int)> MakeAdder() {
  return [](int a, int b) { return a + b; };
}

TEST_F(DelegatesTest, LuaFunctionsBecomeTypedCallbacksAndBack) {
  state_.Global().Function<&SaveCallback>("Save").Function<&CallTwice>("CallTwice").Function<&MakeAdder>("MakeAdder");
  Run("got = 0 Save(function(x) got = x end)");
  ASSERT_TRUE(g_saved);
  g_saved(7);
  EXPECT_EQ(state_.GetGlobal<int>("got"), 7);
  // The inner call gives 2 * 3 = 6 and the outer one 6 * 3 = 18.
  EXPECT_EQ(Eval<int>("CallTwice(function(x) return x * 3 end, 2)"), 18);
  EXPECT_EQ(Eval<int>("MakeAdder()(2, 5)"), 7);
  EXPECT_EQ(ErrorOf("return MakeAdder()('x', 5)"), "bad argument #1 to '?' (number expected, got string)");
  Run("Save(nil)");
  EXPECT_FALSE(g_saved);
}

TEST_F(DelegatesTest, NamedDelegateTypesTakeFunctionsOnly) {
  state_.Global().DelegateType("LuaParticleEvent_GameObjectDelegate").Function<&SaveCallback>("Save");
  Run("got = 0 Save(LuaParticleEvent_GameObjectDelegate(function(x) got = x end))");
  g_saved(3);
  EXPECT_EQ(state_.GetGlobal<int>("got"), 3);
  EXPECT_EQ(ErrorOf("LuaParticleEvent_GameObjectDelegate(5)"),
            "bad argument #1 to 'LuaParticleEvent_GameObjectDelegate' (function expected, got number)");
  g_saved = nullptr;
}

TEST_F(DelegatesTest, CallbackKeptPastTheStateIsANoOp) {
  state_.Global().Function<&SaveCallback>("Save");
  Run("Save(function(x) end)");
  state_.Close();
  ASSERT_TRUE(g_saved);
  g_saved(1);  // nothing runs, nothing crashes
  // Empties the global so that the dead callback does not carry over into a later test.
  g_saved = nullptr;
}

}  // namespace
