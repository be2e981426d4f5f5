#pragma once
// An engine with the bridge on its scene object and the native layer's
// activity at hand; engine log lines are kept for assertions.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ext/native/player_class.h"
#include "kiln/engine.h"
#include "platform/vorn_sdk.h"

namespace vorn_test {

class SdkFixture : public ::testing::Test {
 protected:
  SdkFixture() {
    hook_ = engine.debug().AddHook([this](std::string_view message, std::string_view, kiln::LogType) {
      std::lock_guard lock(log_mutex_);
      log_.emplace_back(message);
    });
  }
  ~SdkFixture() override { engine.debug().RemoveHook(hook_); }

  vorn::VornSDK& MakeBridge() {
    return engine.CreateGameObject(std::string(vorn::VornSDK::kObjectName)).AddComponent<vorn::VornSDK>();
  }
  void Frame() { engine.step(0.02); }

  std::vector<std::string> Log() {
    std::lock_guard lock(log_mutex_);
    return log_;
  }
  bool Logged(std::string_view part) {
    for (const auto& line : Log())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  kiln::Engine engine;
  // Held here too, so tests that swap the current activity keep this one.
  std::shared_ptr<ext::native::Activity> native_handle = ext::native::PlayerClass::Of(engine).currentActivity();
  ext::native::Activity& native = *native_handle;

 private:
  std::mutex log_mutex_;  // hooks may run on the bridge's pool thread
  std::vector<std::string> log_;
  kiln::Debug::HookId hook_ = 0;
};

}  // namespace vorn_test
