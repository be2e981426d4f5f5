// References, delegates and objects that outlive their state: nothing may
// touch the closed state (run under ASan to see it).
#include "lbind/refs.h"

#include <gtest/gtest.h>

#include "lbind/lbind.h"

namespace {

TEST(Lifetime, RefsUsedAfterCloseDoNothing) {
  lbind::FunctionRef fn;
  lbind::TableRef table;
  lbind::FunctionRef moved;
  {
    lbind::State state;
    state.DoString("function f() return 1 end t = { a = 1 }");
    fn = state.GetFunction("f");
    table = state.GetTable("t");
    moved = fn.Clone();
    EXPECT_TRUE(fn.alive());
    EXPECT_TRUE(moved.BelongsTo(state));
  }
  EXPECT_FALSE(fn.alive());
  EXPECT_FALSE(table);
  EXPECT_EQ(fn.Call().code, lbind::CallStatus::Closed);
  EXPECT_EQ(fn.Invoke<int>(), std::nullopt);
  EXPECT_EQ(table.Get<int>("a"), std::nullopt);
  EXPECT_FALSE(table.Set("a", 2));
  EXPECT_EQ(table.CallMethod("x").code, lbind::CallStatus::Closed);
  EXPECT_EQ(table.Length(), 0u);
  fn.Release();  // no Lua access
  moved = lbind::FunctionRef();
}

TEST(Lifetime, DelegatesAfterCloseReportFalse) {
  std::function<int(int)> native;
  lbind::Delegate<void(int)> d;
  lbind::Multicast<int> list;
  {
    lbind::State state;
    state.DoString("hits = 0 function f(x) hits = hits + x return x * 2 end");
    d = lbind::Delegate<void(int)>(state.GetFunction("f"));
    native = lbind::Delegate<int(int)>(state.GetFunction("f")).AsFunction();
    list.Add(d);
    EXPECT_TRUE(d(1));
    EXPECT_EQ(native(4), 8);
    EXPECT_TRUE(list.Invoke(1));
    EXPECT_EQ(state.GetGlobal<int>("hits"), 6);
  }
  EXPECT_FALSE(d(1));
  EXPECT_FALSE(d.alive());
  EXPECT_EQ(native(4), 0);
  EXPECT_FALSE(list.Invoke(1));
}

TEST(Lifetime, RefsCanBeReleasedWhileTheStateCloses) {
  // A shared C++ object owned by Lua holds a reference to a Lua function;
  // it is destroyed by the collector during Close and must not touch Lua.
  struct Holder {
    lbind::FunctionRef fn;
    void Keep(lbind::FunctionRef f) { fn = std::move(f); }
  };
  lbind::State state;
  state.Global().Class<Holder>("Holder").Constructor<>().Method<&Holder::Keep>("Keep");
  ASSERT_TRUE(state.DoString("h = Holder.New() h:Keep(function() end)"));
  auto held = state.GetGlobal<std::shared_ptr<Holder>>("h");
  ASSERT_TRUE(held && *held);
  const std::weak_ptr<Holder> watch = *held;
  held.reset();
  state.Close();
  EXPECT_TRUE(watch.expired());  // freed inside Close, with its ref
  EXPECT_FALSE(state.is_open());
}

std::string Echo(const std::string& s) { return s; }
std::string EchoInt(int i) { return std::to_string(i); }

TEST(Lifetime, FinalisersRunningDuringCloseCanStillCallBindings) {
  // A script finaliser runs inside lua_close; the bindings it calls (an
  // overload set here) must still be there, while refs already read as dead.
  lbind::State state;
  state.Global().Function<&Echo>("Echo").Function<&EchoInt>("Echo");
  lbind::FunctionRef kept;
  ASSERT_TRUE(state.DoString(R"(
    local p = newproxy(true)
    getmetatable(p).__gc = function() Echo('bye') Echo(1) end
    keep_alive = p
    function f() end
  )"));
  kept = state.GetFunction("f");
  state.Close();
  EXPECT_FALSE(kept.alive());
}

TEST(Lifetime, MovedRefsReleaseOnce) {
  lbind::State state;
  state.DoString("function f() return 3 end");
  lbind::FunctionRef a = state.GetFunction("f");
  lbind::FunctionRef b = std::move(a);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(b.Invoke<int>(), 3);
  a = std::move(b);
  EXPECT_EQ(a.Invoke<int>(), 3);
  lua_gc(state.lua(), LUA_GCCOLLECT, 0);
  EXPECT_EQ(a.Invoke<int>(), 3);
}

TEST(Lifetime, ReleasedSlotsAreReused) {
  // Refs that are released give their registry slots back (no growth).
  lbind::State state;
  state.DoString("function f() end");
  lbind::FunctionRef first = state.GetFunction("f");
  const int before = static_cast<int>(lua_objlen(state.lua(), LUA_REGISTRYINDEX));
  for (int i = 0; i < 1000; ++i) {
    lbind::FunctionRef r = state.GetFunction("f");
    EXPECT_TRUE(r.alive());
  }
  EXPECT_LE(static_cast<int>(lua_objlen(state.lua(), LUA_REGISTRYINDEX)), before + 2);
}

}  // namespace
