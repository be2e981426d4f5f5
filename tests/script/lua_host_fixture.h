#pragma once
// An engine with the Lua host on its own object, a product folder in a temp
// dir (scripts under "src/"), and every engine log line collected.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/core_wiring.h"
#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "script/script_wiring.h"
#include "script/lua_manager.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vorn_test {

// Stands in for an event forwarder: the component a table is bound to.
class Forwarder : public kiln::Behaviour {};

class LuaHostFixture : public ::testing::Test {
 protected:
  LuaHostFixture() {
    engine.MakeCurrent();
    engine.application().dataPath = dir.path().string();
    engine.application().persistentDataPath = (dir / "data").string();
    vorn::WireCore(engine);
    vorn::WireLuaHost(engine);
    // Installs VornLog's engine hook, through which engine errors reach the reporter.
    vorn::VornLog::AddLogCallback([](std::string_view, std::string_view, vorn::VornLogLevel) {});
    host_object = &engine.CreateGameObject("LuaHost");
    host = &host_object->AddComponent<vorn::LuaManager>();
  }

  void WriteMain(const std::string& code) { dir.Write("src/main.lua", code); }
  void Start() { host->StartInit(); }
  lbind::State& lua() { return *host->GetLuaState(); }
  void Run(const std::string& code) { ASSERT_TRUE(lua().DoString(code, "=test")) << code; }
  template <class T>
  std::optional<T> Global(const std::string& name) {
    return lua().GetGlobal<T>(name);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(1.0 / 30);
  }
  std::vector<std::string> LinesContaining(const std::string& part) { return engine_log.Containing(part); }
  void ClearLines() { engine_log.clear(); }

  kiln::Engine engine;
  TempDir dir;
  kiln::GameObject* host_object = nullptr;
  vorn::LuaManager* host = nullptr;
  LogCapture engine_log{engine};
};

}  // namespace vorn_test
