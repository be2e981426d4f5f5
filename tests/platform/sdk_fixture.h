#pragma once
// An engine with the bridge on its scene object and the native layer's
// activity at hand; engine log lines are kept for assertions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ext/native/player_class.h"
#include "kiln/engine.h"
#include "platform/vorn_sdk.h"
#include "support/log_capture.h"

namespace vorn_test {

class SdkFixture : public ::testing::Test {
 protected:
  vorn::VornSDK& MakeBridge() {
    return engine.CreateGameObject(std::string(vorn::VornSDK::kObjectName)).AddComponent<vorn::VornSDK>();
  }
  void Frame() { engine.step(0.02); }

  std::vector<std::string> Log() { return log_.Messages(); }
  bool Logged(std::string_view part) { return log_.Contains(part); }

  kiln::Engine engine;
  // Held here too, so tests that swap the current activity keep this one.
  std::shared_ptr<ext::native::Activity> native_handle = ext::native::PlayerClass::Of(engine).currentActivity();
  ext::native::Activity& native = *native_handle;

 private:
  LogCapture log_{engine};  // hooks may run on the bridge's pool thread
};

}  // namespace vorn_test
