#pragma once
// An engine made current, the registry's bridge calls wired (the bridge
// object itself comes with MakeBridge), the native activity at hand, a
// configuration read from a JSON text, and the funnel stages kept once
// RecordFunnel replaced the bridge calls.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/vorn_conf.h"
#include "core/service_registry.h"
#include "core/vorn_core_cache.h"
#include "ext/native/player_class.h"
#include "kiln/engine.h"
#include "platform/platform_wiring.h"
#include "platform/vorn_sdk.h"

namespace vorn_test {

class VornUtilsFixture : public ::testing::Test {
 protected:
  VornUtilsFixture() {
    engine.MakeCurrent();
    vorn::WireBridge(engine);
  }

  vorn::VornSDK& MakeBridge() {
    return engine.CreateGameObject(std::string(vorn::VornSDK::kObjectName)).AddComponent<vorn::VornSDK>();
  }
  // A fresh configuration, as a new process reads it.
  void Configure(const std::string& json) {
    engine.instances().Reset<vorn::VornConf>();
    vorn::VornConf::Instance().InitConfig(json);
  }
  void Frame() { engine.step(0.02); }

  struct Stage {
    std::string text;
    int stage;
    std::string version;
  };
  void RecordFunnel() {
    struct FunnelBridge final : vorn::BridgeCalls {
      explicit FunnelBridge(std::vector<Stage>& out) : sent(out) {}
      void LogGameLoginEvent(const std::string& text, int stage, const std::string& version) override {
        sent.push_back({text, stage, version});
      }
      std::vector<Stage>& sent;
    };
    vorn::ServiceRegistry::Instance().SetBridge(std::make_unique<FunnelBridge>(stages));
  }
  std::vector<Stage> stages;

  kiln::Engine engine;
  std::shared_ptr<ext::native::Activity> native_handle = ext::native::PlayerClass::Of(engine).currentActivity();
  ext::native::Activity& native = *native_handle;
};

}  // namespace vorn_test
