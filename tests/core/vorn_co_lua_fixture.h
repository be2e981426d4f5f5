#pragma once
// The waits' fixture with a Lua state that has the waits' and the string
// table's script API, its errors and log lines collected, and a count of
// the registry references held to a global's value.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/wrap_string_mapping_data.h"
#include "core/wrap_vorn_co.h"
#include "lbind/lbind.h"
#include "vorn_co_fixture.h"
#include "support/lua_registry.h"
#include "support/lua_script.h"

namespace vorn_test {

class VornCoLuaFixture : public VornCoFixture {
 public:
  VornCoLuaFixture() { OpenState(); }

  // A fresh state, as a restart of Lua makes.
  void OpenState() {
    state = std::make_unique<lbind::State>();
    state->SetErrorHandler([this](const lbind::ErrorEvent& e) {
      errors.emplace_back(e.message);
      return e.requested;
    });
    state->SetLogger([this](std::string_view line) { lua_log.emplace_back(line); });
    vorn::RegisterVornCoApi(*state);
    vorn::RegisterStringMappingDataApi(*state);
  }

  void RunLua(const std::string& code) {
    ASSERT_TRUE(state->DoString(code, "=test")) << (errors.empty() ? "no error" : errors.back());
  }
  template <class T>
  std::optional<T> Global(const std::string& name) {
    return state->GetGlobal<T>(name);
  }
  // pcall of `code`; the error text, or none when it succeeded.
  std::optional<std::string> ErrorOf(const std::string& code) {
    return ErrorRaisedBy(*state, code);
  }

  int RegistryRefsTo(const char* name) { return vorn_test::RegistryRefsTo(state->lua(), name); }

  std::unique_ptr<lbind::State> state;
  std::vector<std::string> errors;
  std::vector<std::string> lua_log;
};

}  // namespace vorn_test
