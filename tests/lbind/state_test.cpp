/*
 * Exercises lbind::State from C++: calling Lua functions with typed arguments and results,
 * reporting errors, loading scripts by name, building module tables and tracking a state's
 * lifetime. Tests define Lua code with Run, call it through FunctionRef or TableRef, and then look
 * at the returned status, the reports in errors_ and tracebacks_, and the messages in log_.
 * Several cases cross between C++ and Lua more than once, to show that an error stops at the call
 * it belongs to. Checks that lua_gettop is 0 make sure that calls leave nothing on the Lua stack.
 */
#include "lbind/state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lua_fixture.h"
#include "support/temp_dir.h"

namespace {

using lbind::CallStatus;
using lbind_test::LuaTest;

class StateTest : public LuaTest {};

// A plain call whose status is dropped, so the inner failure can reach the test only through the
// error handler.
void CallInner(lua_State* L) { lbind::State::From(L)->GetFunction("inner_boom").Call(); }

TEST_F(StateTest, CallsGlobalFunctionWithTypedArgumentsAndResults) {
  Run("function add(a, b) return a + b end function pair(s) return s .. '!', #s end");
  lbind::FunctionRef add = state_.GetFunction("add");
  // Invoke returns an optional, so this comparison also fails when the call gives no result.
  EXPECT_EQ(add.Invoke<int>(2, 3), 5);
  EXPECT_DOUBLE_EQ(*add.Invoke<double>(0.5, 0.25), 0.75);
  // A tuple takes several results in order: 'ab!' and the length 2.
  auto both = state_.GetFunction("pair").Invoke<std::tuple<std::string, int>>(std::string("ab"));
  ASSERT_TRUE(both);
  EXPECT_EQ(std::get<0>(*both), "ab!");
  EXPECT_EQ(std::get<1>(*both), 2);
  auto all = state_.GetFunction("pair").InvokeAll("xyz");
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 2u);
  EXPECT_EQ(*(*all)[0].string(), "xyz!");
}

TEST_F(StateTest, ResultThatDoesNotConvertGivesNoneAndIsLogged) {
  Run("function f() return 'text' end");
  EXPECT_FALSE(state_.GetFunction("f").Invoke<int>());
  EXPECT_FALSE(log_.empty());
}

TEST_F(StateTest, LuaErrorReachesHandlerWithTraceback) {
  Run("function boom() error('bad thing') end");
  auto status = state_.GetFunction("boom").Call();
  EXPECT_EQ(status.code, CallStatus::Error);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("bad thing"), std::string::npos);
  EXPECT_NE(tracebacks_[0].find("stack traceback"), std::string::npos);
  // The traceback must name the chunk and line of the failing function, which shows that it was
  // taken before the stack unwound.
  EXPECT_NE(tracebacks_[0].find("test:1"), std::string::npos) << tracebacks_[0];
}

TEST_F(StateTest, HandlerDecidesPerCallWhetherTheCallerGetsTheError) {
  Run("function boom() error('x') end");
  auto fn = state_.GetFunction("boom");
  EXPECT_NO_THROW(fn.Call());
  // Raising() asks for the exception on this call only. The handler still hears of the error
  // first, which is why three calls leave three entries below.
  EXPECT_THROW(fn.Raising().Call(), lbind::ScriptError);
  // The next plain call is not affected by the earlier raising one.
  EXPECT_NO_THROW(fn.Call());
  EXPECT_EQ(errors_.size(), 3u);
}

TEST_F(StateTest, NestedCallsEachKeepTheirOwnRequest) {
  // An inner call made (from C++) during an outer raising call is reported
  // only, and the outer error is still raised.
  state_.Global().Function<&CallInner>("call_inner");
  // outer must get past call_inner() for its own error to be raised; had the inner error spread,
  // the caught message would lack 'outer'.
  Run("function inner_boom() error('inner') end function outer() call_inner() error('outer') end");
  try {
    state_.GetFunction("outer").Raising().Call();
    FAIL() << "outer error not raised";
  } catch (const lbind::ScriptError& e) {
    EXPECT_NE(e.message().find("outer"), std::string::npos);
  }
  // Reports come in the order of failure: inner first, then outer.
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_NE(errors_[0].find("inner"), std::string::npos);
}

TEST_F(StateTest, TableCallsCanAskToRaiseToo) {
  Run("obj = {} function obj:fail() error('method failed') end");
  lbind::TableRef obj = state_.GetTable("obj");
  EXPECT_EQ(obj.CallMethod("fail").code, CallStatus::Error);
  EXPECT_THROW(obj.CallMethodRaising("fail"), lbind::ScriptError);
  // A missing method is a status and not a script error, so even the raising form returns
  // normally.
  EXPECT_EQ(obj.CallMethodRaising("missing").code, CallStatus::NotCallable);
  EXPECT_EQ(lua_gettop(state_.lua()), 0);
}

// Depth 0 throws; other depths return normally.
int ThrowFromCpp(int depth) {
  if (depth == 0) throw std::runtime_error("deep failure");
  return depth;
}
int CallBack(lua_State* L, int depth) {
  // C++ -> Lua -> C++ (throws): the inner error stays inside the inner call.
  auto status = lbind::State::From(L)->GetFunction("inner").Call(depth - 1);
  return status ? 1 : -1;
}

TEST_F(StateTest, ErrorsStayInsideNestedCrossings) {
  state_.Global().Function<&ThrowFromCpp>("ThrowFromCpp").Function<&CallBack>("CallBack");
  Run("function inner(d) return ThrowFromCpp(d) end");
  // CallBack(1) calls inner(0), which calls ThrowFromCpp(0). The exception turns into a Lua error
  // that ends the inner call, so CallBack sees a false status and returns -1 while the outer Eval
  // succeeds. CallBack(3) passes 2, nothing throws, and the result is 1.
  EXPECT_EQ(Eval<int>("CallBack(1)"), -1);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("deep failure"), std::string::npos);
  EXPECT_EQ(Eval<int>("CallBack(3)"), 1);
}

TEST_F(StateTest, FailingErrorHandlerDoesNotRecurse) {
  int calls = 0;
  state_.SetErrorHandler([&](const lbind::ErrorEvent& e) {
    ++calls;
    // The handler calls a Lua function that itself fails, as a script's
    // traceback hook may.
    state_.GetFunction("bad_hook").Call(std::string(e.message));
    // The nested failure inside bad_hook must not enter this handler again, so calls stays at 1
    // and the hook's message goes to the log instead.
    return lbind::ErrorAction::Report;
  });
  Run("function bad_hook() error('hook failed') end function boom() error('first') end");
  EXPECT_EQ(state_.GetFunction("boom").Call().code, CallStatus::Error);
  EXPECT_EQ(calls, 1);
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_.back().find("hook failed"), std::string::npos);
}

TEST_F(StateTest, HandlerThatThrowsIsLoggedAndTheCallStillFails) {
  // The return type is spelled out because a body that only throws would be deduced as void.
  state_.SetErrorHandler([](const lbind::ErrorEvent&) -> lbind::ErrorAction { throw std::runtime_error("oops"); });
  EXPECT_EQ(state_.DoString("error('x')").code, CallStatus::Error);
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_.back().find("oops"), std::string::npos);
}

TEST_F(StateTest, SyntaxErrorIsReported) {
  EXPECT_EQ(state_.DoString("function (").code, CallStatus::Error);
  ASSERT_EQ(errors_.size(), 1u);
}

TEST_F(StateTest, MissingFunctionIsLoggedByGetButNotByFind) {
  // Find serves optional lookups and stays silent; Get logs the missing name. Both return an empty
  // reference, and calling one gives Closed instead of failing.
  EXPECT_TRUE(state_.FindFunction("nope").empty());
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(state_.GetFunction("nope").empty());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("nope"), std::string::npos);
  EXPECT_EQ(state_.GetFunction("nope").Call().code, CallStatus::Closed);
}

TEST_F(StateTest, DottedPathsReachNestedFunctions) {
  Run("vorn = { mgrs = { downloadBD = { up = function(x) return x * 2 end } } }");
  EXPECT_EQ(state_.GetFunction("vorn.mgrs.downloadBD.up").Invoke<int>(21), 42);
  // The first path breaks off at a nil in the middle, the second tries to go on through a
  // function. Both count as not found.
  EXPECT_TRUE(state_.FindFunction("vorn.nothing.here").empty());
  EXPECT_TRUE(state_.FindFunction("vorn.mgrs.downloadBD.up.deeper").empty());
}

TEST_F(StateTest, TableFieldIsLookedUpAtCallTime) {
  Run("obj = { n = 0 } function obj:inc(k) self.n = self.n + k end");
  // The reference holds the table and not its functions, so a method redefined later takes effect:
  // the first inc adds 5, the replacement adds 10 * 1, and n ends at 15.
  lbind::TableRef obj = state_.GetTable("obj");
  EXPECT_TRUE(obj.CallMethod("inc", 5));
  Run("function obj.inc(self, k) self.n = self.n + 10 * k end");
  EXPECT_TRUE(obj.CallMethod("inc", 1));
  EXPECT_EQ(obj.Get<int>("n"), 15);
  // A missing field is skipped without an error and leaves the stack alone.
  EXPECT_EQ(obj.CallMethod("missing", 1).code, CallStatus::NotCallable);
  EXPECT_EQ(lua_gettop(state_.lua()), 0);
  EXPECT_TRUE(errors_.empty());
  Run("function obj.static(a, b) obj.sum = a + b end");
  // CallField passes no self, so a is 2 and b is 3. With obj as a hidden first argument the sum
  // would fail.
  EXPECT_TRUE(obj.CallField("static", 2, 3));
  EXPECT_EQ(obj.Get<int>("sum"), 5);
  EXPECT_EQ(obj.InvokeMethod<int>("missing"), std::nullopt);
}

TEST_F(StateTest, CallArraySpreadsMixedValues) {
  Run("function count(...) n = select('#', ...) a, b, c, d = ... end");
  // The default Value arrives as nil. It is last on purpose here: select('#') still counts a
  // trailing nil, so n is 4 and not 3.
  std::vector<lbind::Value> args{1, "two", true, lbind::Value()};
  EXPECT_TRUE(state_.GetFunction("count").CallArray(args));
  EXPECT_EQ(state_.GetGlobal<int>("n"), 4);
  EXPECT_EQ(state_.GetGlobal<std::string>("b"), "two");
  EXPECT_EQ(state_.GetGlobal<bool>("c"), true);
}

TEST_F(StateTest, StackIsBalancedAfterEveryKindOfCall) {
  Run("function f(x) return x, x end function g() error('e') end t = {}");
  // f returns two values while one is asked for; the surplus has to be popped as well.
  state_.GetFunction("f").Invoke<int>(1);
  state_.GetFunction("f").Call(1);
  state_.GetFunction("g").Call();
  state_.GetFunction("f").InvokeAll(1);
  state_.GetTable("t").CallMethod("x");
  state_.GetGlobal<int>("nope");
  EXPECT_EQ(lua_gettop(state_.lua()), 0);
}

TEST_F(StateTest, RequireGoesThroughTheScriptReader) {
  vorn_test::TempDir dir;
  dir.Write("src/ui/login.lua", "return { name = 'login' }");
  dir.Write("src/base/util.lua", "return 7");
  state_.AddSearchPath((dir.path() / "src").string());
  // One folder is given without and one with a trailing slash, and both must work. util.lua is
  // found only through the second, as its name has no 'base' part.
  state_.AddSearchPath((dir.path() / "src" / "base").string() + "/");
  EXPECT_EQ(*state_.Require("ui.login")->table()->Get<std::string>("name"), "login");
  EXPECT_EQ(*state_.Require("util")->number(), 7);
  // Position 0 means that the message begins with this text, with no chunk name or line in front.
  EXPECT_EQ(ErrorOf("require('nothing')").find("module 'nothing' not found"), 0u) << ErrorOf("require('nothing')");
  EXPECT_NE(ErrorOf("require('nothing')").find("no file"), std::string::npos);
}

TEST_F(StateTest, ReaderRefusesNamesLeavingTheSearchFolders) {
  vorn_test::TempDir dir;
  dir.Write("secret.lua", "leaked = true");
  dir.Write("src/ok.lua", "return 1");
  state_.AddSearchPath((dir.path() / "src").string());
  // The names cover a direct climb, an absolute path, a climb hidden behind a folder and a
  // backslash. Each is normalized first, so normalizing must not turn it into something readable.
  for (const char* name : {"../secret", "/etc/passwd", "a/../../secret", "a\\b"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(state_.reader().ReadFile(lbind::ScriptReader::NormalizeName(name)));
  }
  EXPECT_FALSE(state_.DoFile("../secret"));
  // GetGlobal gives an optional, so false here means that the global was never set and the script
  // did not run.
  EXPECT_FALSE(state_.GetGlobal<bool>("leaked"));
}

// Lua's own searchers would run any module (or native library) sitting in
// the working folder or wherever a script points package.path/cpath.
TEST_F(StateTest, RequireNeverSearchesPackagePaths) {
  vorn_test::TempDir dir;
  dir.Write("dropped.lua", "dropped_ran = true return {}");
  dir.Write("pointed.lua", "pointed_ran = true return {}");
  dir.Write("native.so", "not an ELF file");
  // Switches the process's working folder for this test. The member initializer saves the old
  // folder before the constructor body changes it. Since in_dir is declared after dir, it is
  // destroyed first, and the process has left the folder by the time dir goes.
  struct WorkingFolder {
    std::filesystem::path before = std::filesystem::current_path();
    explicit WorkingFolder(const std::filesystem::path& to) { std::filesystem::current_path(to); }
    ~WorkingFolder() { std::filesystem::current_path(before); }
  } in_dir(dir.path());
  const std::string folder = dir.path().string();
  Run("package.path = '" + folder + "/?.lua;./?.lua' package.cpath = '" + folder + "/?.so;./?.so'");
  for (const char* name : {"dropped", "pointed", "native"}) {
    SCOPED_TRACE(name);
    const std::string error = ErrorOf(std::string("require('") + name + "')");
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
    // Not even tried: a C searcher would have failed on the file instead.
    EXPECT_EQ(error.find(folder), std::string::npos) << error;
  }
  EXPECT_FALSE(state_.GetGlobal<bool>("dropped_ran"));
  EXPECT_FALSE(state_.GetGlobal<bool>("pointed_ran"));
  // The reader and package.preload still serve.
  state_.AddSearchPath(folder);
  // The same file that was refused above loads once its folder is a search path, so the refusal
  // came from the lookup route and not from the file.
  EXPECT_TRUE(state_.Require("pointed"));
  Run("package.preload.inline = function() return 'preloaded' end");
  EXPECT_EQ(Eval<std::string>("require('inline')"), "preloaded");
}

// The reader's names follow kiln's portable rule, in normal form only: the
// host's readers join a safe name onto their own folders.
TEST_F(StateTest, SafeNamesAreTheirOwnNormalForm) {
  // Two dots inside a longer part, as in "a..b", are ordinary characters. The last entry gives its
  // length because a plain literal would end at the NUL and test just "a".
  const std::pair<std::string, bool> cases[] = {
      {"ui/login", true},   {"a..b/c", true},   {"a/../b", false},          {"./a", false},
      {"a//b", false},      {"a/", false},      {"", false},                {"a:b", false},
      {"a\\b", false},     {"/abs", false},    {std::string("a\0b", 3), false},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(lbind::ScriptReader::IsSafeName(name), safe) << name;
}

// A link in a search folder that leads out of it was once followed like
// any script file.
TEST_F(StateTest, ReaderNeverFollowsALinkOutOfItsFolder) {
  vorn_test::TempDir dir;
  dir.Write("secret.lua", "leaked = true");
  dir.Write("src/ui/ok.lua", "return 1");
  std::filesystem::create_symlink(dir / "secret.lua", dir / "src/evil.lua");
  // This link points at the parent of the search folder, so "up/secret" has no ".." in it and
  // passes as a name; only resolving the link shows where it leads.
  std::filesystem::create_directory_symlink(dir.path(), dir / "src/up");
  state_.AddSearchPath((dir.path() / "src").string());
  EXPECT_TRUE(state_.reader().ReadFile("ui/ok"));
  EXPECT_FALSE(state_.reader().ReadFile("evil"));
  EXPECT_FALSE(state_.reader().ReadFile("up/secret"));
  EXPECT_FALSE(state_.GetGlobal<bool>("leaked"));
}

TEST_F(StateTest, HostReaderReplacesTheBaseOne) {
  // Serves sources from memory. An empty optional means not found, and the text of FindFileError
  // then ends up in the log.
  struct MemoryReader : lbind::ScriptReader {
    std::optional<std::string> ReadFile(std::string_view name) override {
      if (name == "main") return std::string("ran_main = true function main() main_called = true end");
      return std::nullopt;
    }
    std::string FindFileError(std::string_view name) override { return "\n\tnot in memory: " + std::string(name); }
  };
  state_.SetReader(std::make_shared<MemoryReader>());
  EXPECT_TRUE(state_.DoFile("main"));
  EXPECT_TRUE(state_.GetFunction("main").Call());
  EXPECT_EQ(state_.GetGlobal<bool>("main_called"), true);
  EXPECT_EQ(state_.DoFile("other").code, CallStatus::NotCallable);
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_.back().find("not in memory: other"), std::string::npos);
}

TEST_F(StateTest, ModulesNestAndKeepExistingTables) {
  lbind::Module vorn = state_.ModuleAt("vorn.mgrs");
  vorn.Set("x", 1);
  // ModuleAt("vorn") has to find the table made for "vorn.mgrs" and not replace it, or x would be
  // lost and the sum of 1 and 2 would fail.
  state_.ModuleAt("vorn").Set("y", 2);
  EXPECT_EQ(Eval<int>("vorn.mgrs.x + vorn.y"), 3);
  Run("notatable = 5");
  // A number in the middle of the path cannot hold a submodule, so this is refused and the value
  // is not overwritten.
  EXPECT_THROW(state_.ModuleAt("notatable.sub"), std::logic_error);
}

TEST_F(StateTest, GenerationsDifferAndHandlesDieWithTheState) {
  auto other = std::make_unique<lbind::State>();
  EXPECT_NE(other->generation(), state_.generation());
  lbind::StateHandle h = other->handle();
  EXPECT_TRUE(h.alive());
  other->Close();
  EXPECT_FALSE(h.alive());
  EXPECT_EQ(h.lua(), nullptr);
  other->Close();  // idempotent
  other.reset();
  // The handle outlives the State object itself, so asking it must not depend on that object's
  // memory.
  EXPECT_FALSE(h.alive());
}

}  // namespace
