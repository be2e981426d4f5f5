/*
 * Opens native Lua libraries into the fixture's state and checks that scripts reach them through
 * require. SetUp keeps the result of OpenNativeLibraries, whose opened and missing lists several
 * tests inspect. The rest covers where the libraries are stored, small working calls into them,
 * which Lua modules may be loaded by name, and the error for a library that is absent. The tests
 * need cjson, lpeg and the socket libraries installed on the machine.
 */
#include "lbind/native_libs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lua_fixture.h"

namespace {

using lbind_test::LuaTest;

class NativeLibsTest : public LuaTest {
 protected:
  void SetUp() override { libs_ = lbind::OpenNativeLibraries(state_); }
  bool Opened(const std::string& name) const {
    return std::find(libs_.opened.begin(), libs_.opened.end(), name) != libs_.opened.end();
  }
  lbind::NativeLibraries libs_;
};

TEST_F(NativeLibsTest, DebianLibrariesAreOpened) {
  for (const char* name : {"cjson", "cjson.safe", "lpeg", "socket.core", "mime.core"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Opened(name));
    EXPECT_EQ(Eval<bool>(std::string("require('") + name + "') ~= nil"), true);
  }
  // A library lands in one list or the other, so the two sizes add up to the fixed total of 9.
  EXPECT_EQ(libs_.opened.size() + libs_.missing.size(), 9u);
}

TEST_F(NativeLibsTest, LibrariesSitWhereRequireLooksFirst) {
  // The cjson entries are finished tables in the loaded table, while the others below are loader
  // functions that require runs on first use.
  EXPECT_TRUE(state_.LoadedTable().Get<lbind::TableRef>("cjson"));
  EXPECT_TRUE(state_.LoadedTable().Get<lbind::TableRef>("cjson.safe"));
  EXPECT_TRUE(state_.PreloadTable().GetFunction("socket.core").alive());
  EXPECT_TRUE(state_.PreloadTable().GetFunction("mime.core").alive());
  EXPECT_TRUE(state_.PreloadTable().GetFunction("lpeg").alive());
}

TEST_F(NativeLibsTest, CjsonEncodesAndDecodes) {
  EXPECT_EQ(Eval<std::string>("require('cjson').encode({ a = { 1, 2 } })"), "{\"a\":[1,2]}");
  EXPECT_EQ(Eval<int>("require('cjson').decode('{\"x\":[5,6]}').x[2]"), 6);
  // The safe variant returns nil and a message instead of raising.
  Run("v, err = require('cjson.safe').decode('{bad')");
  EXPECT_EQ(Eval<bool>("v == nil and type(err) == 'string'"), true);
  EXPECT_FALSE(ErrorOf("require('cjson').decode('{bad')").empty());
}

TEST_F(NativeLibsTest, LpegMatches) {
  // match returns the position after the match: three digits fill 1 to 3, so the result is 4.
  EXPECT_EQ(Eval<int>("require('lpeg').match(require('lpeg').R('09')^1, '123abc')"), 4);
}

TEST_F(NativeLibsTest, SocketAndMime) {
  EXPECT_EQ(Eval<bool>("require('socket.core').gettime() > 1e9"), true);
  // The inner parentheses cut the call to its first result.
  EXPECT_EQ(Eval<std::string>("(require('mime.core').b64('hello'))"), "aGVsbG8=");
}

// The socket library's Lua half must load by name although Lua's own path
// searcher is gone, and nothing else from its folder may come along.
TEST_F(NativeLibsTest, SocketLuaModulesLoadFromTheAllowList) {
  EXPECT_EQ(Eval<std::string>("require('socket.url').parse('http://h:81/p?q=1').host"), "h");
  EXPECT_EQ(Eval<std::string>("require('socket.url').escape('a b')"), "a%20b");
  EXPECT_EQ(Eval<bool>("type(require('socket').gettime) == 'function'"), true);
  EXPECT_EQ(Eval<bool>("require('socket') == require('socket.core')"), true);
  for (const char* name : {"ltn12", "mime", "socket.http", "socket.tp", "socket.ftp", "socket.smtp", "socket.headers"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Eval<bool>(std::string("type(require('") + name + "')) == 'table'"), true);
  }
  // Installed beside them, but not on the list.
  for (const char* name : {"socket.mbox", "re", "cjson.util"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(ErrorOf(std::string("require('") + name + "')").find("not found"), std::string::npos);
  }
}

TEST_F(NativeLibsTest, MissingLibrariesAreReported) {
  auto available = lbind::AvailableNativeLibraries();
  // Runs zero times when every library was found; the comparison after the loop is then what
  // remains of the test.
  for (const auto& name : libs_.missing) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Opened(name));
    EXPECT_FALSE(ErrorOf("require('" + name + "')").empty());
  }
  EXPECT_EQ(available.missing, libs_.missing);
}

}  // namespace
