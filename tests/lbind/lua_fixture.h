#pragma once
// A fresh Lua state per test whose errors are collected instead of logged.

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "lbind/lbind.h"
#include "support/lua_script.h"

namespace lbind_test {

class LuaTest : public ::testing::Test {
 protected:
  LuaTest() {
    state_.SetErrorHandler([this](const lbind::ErrorEvent& e) {
      errors_.push_back(std::string(e.message));
      tracebacks_.push_back(std::string(e.traceback));
      return e.requested;
    });
    state_.SetLogger([this](std::string_view line) { log_.emplace_back(line); });
  }

  // Runs a chunk that must succeed.
  void Run(const std::string& code) {
    auto status = state_.DoString(code, "=test");
    ASSERT_TRUE(status) << (errors_.empty() ? std::string("no error") : errors_.back());
  }
  // Runs a chunk that must fail; its error message.
  std::string RunError(const std::string& code) {
    size_t before = errors_.size();
    auto status = state_.DoString(code, "=test");
    EXPECT_EQ(status.code, lbind::CallStatus::Error);
    return errors_.size() > before ? errors_.back() : std::string("<no error>");
  }
  // The value of a Lua expression.
  template <class T>
  std::optional<T> Eval(const std::string& expr) {
    Run("__result = " + expr);
    return state_.GetGlobal<T>("__result");
  }
  // The error raised by a Lua expression caught with pcall, with the chunk
  // position prefix removed.
  std::string ErrorOf(const std::string& code) {
    const std::optional<std::string> e = vorn_test::ErrorRaisedBy(state_, code);
    EXPECT_TRUE(e) << code;
    return std::regex_replace(e.value_or(""), std::regex("^test:[0-9]+: "), "");
  }

  lbind::State state_;
  std::vector<std::string> errors_;
  std::vector<std::string> tracebacks_;
  std::vector<std::string> log_;
};

}  // namespace lbind_test
