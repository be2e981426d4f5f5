#pragma once
// The Lua host started on an empty "main", with helpers to hand engine
// objects to Lua and to read what the scripts recorded.

#include <string>

#include "lbind/lbind.h"
#include "lua_host_fixture.h"

namespace vorn_test {

class ForwardersFixture : public LuaHostFixture {
 protected:
  ForwardersFixture() {
    WriteMain("function main() end");
    Start();
  }
  // Makes `object` the Lua global `name`.
  void Expose(const std::string& name, kiln::Object* object) { lua().SetGlobal(name, lbind::Value(object)); }
  std::string Str(const std::string& global) { return Global<std::string>(global).value_or("<nil>"); }
  int Int(const std::string& global) { return Global<int>(global).value_or(-1); }
  bool Bool(const std::string& global) { return Global<bool>(global).value_or(false); }
  // Evaluates a Lua expression into a boolean.
  bool Check(const std::string& expression) {
    Run("__check = (" + expression + ") and true or false");
    return Bool("__check");
  }
};

}  // namespace vorn_test
