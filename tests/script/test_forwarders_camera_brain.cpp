#include "script/camera_brain_forwarder.h"

#include "ext/camrig/camera_brain.h"
#include "forwarders_fixture.h"
#include "script/lua_manager.h"

namespace vorn_test {
namespace {

using vorn::CameraBrainLuaEvent;
using vorn::LuaManager;

class CameraBrainForwarderTest : public ForwardersFixture {
 protected:
  CameraBrainForwarderTest() {
    rig = &engine.CreateGameObject("MainCamera");
    brain = &rig->AddComponent<ext::camrig::CameraBrain>();
    forwarder = &rig->AddComponent<CameraBrainLuaEvent>();
    vorn::BindCameraRigEvents(*brain, *forwarder);
    Expose("fwd", forwarder);
    Run(R"(
      log = {}
      t = {}
      for _, n in ipairs({'cameraCut', 'cameraActivated', 'cameraLateCut', 'other'}) do
        t[n] = function(self, ...) log[#log + 1] = n last_self, last_n = self, select('#', ...) end
      end
      function joined() local s = table.concat(log, " ") log = {} return s end
    )");
  }
  std::string Log() {
    Run("__log = joined()");
    return Str("__log");
  }

  kiln::GameObject* rig = nullptr;
  ext::camrig::CameraBrain* brain = nullptr;
  CameraBrainLuaEvent* forwarder = nullptr;
};

TEST_F(CameraBrainForwarderTest, RigEventsAndScriptCallsReachTheirFunctions) {
  auto& cam_a = engine.CreateGameObject("VcamA").AddComponent<ext::camrig::VirtualCamera>();
  auto& cam_b = engine.CreateGameObject("VcamB").AddComponent<ext::camrig::VirtualCamera>();
  Run("fwd.luaTable = t");
  brain->FireCameraCut();
  brain->FireCameraActivated(&cam_b, &cam_a);
  Run("fwd:CallLuaCameraLateCutFunc() fwd:CallLuaCameraCutFunc() fwd:CallLuaCameraActivatedFunc()");
  EXPECT_EQ(Log(), "cameraCut cameraActivated cameraLateCut cameraCut cameraActivated");
  EXPECT_TRUE(Check("last_self == t and last_n == 0"));
  EXPECT_EQ(brain->ActiveVirtualCamera(), &cam_b);
  // Only the three declared names can be called.
  LuaManager::CallLuaTableFunctionByInstanceID(*forwarder, "other");
  EXPECT_EQ(Log(), "");
}

TEST_F(CameraBrainForwarderTest, StaticBindingCallsWithoutSelf) {
  Run("fwd.isStatic = true fwd.luaTable = t");
  brain->FireCameraCut();
  EXPECT_EQ(Log(), "cameraCut");
  EXPECT_TRUE(Check("last_self == nil and last_n == 0"));
}

// Unbinding on destruction (the rig forwarder too): nothing keeps a dead
// component's table, and the brain's listeners go with the forwarder.
TEST_F(CameraBrainForwarderTest, DestroyUnbindsAndTheRigStopsCallingIt) {
  Run("fwd.luaTable = t");
  const int32_t id = forwarder->GetInstanceID();
  engine.DestroyImmediate(forwarder);
  EXPECT_EQ(LuaManager::GetLuaTableByInstanceID(id), nullptr);
  brain->FireCameraCut();
  brain->FireCameraActivated(nullptr, nullptr);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(brain->m_CameraCutEvent().size(), 0u);
  // A new forwarder gets a new id and no inherited binding.
  auto& fresh = rig->AddComponent<CameraBrainLuaEvent>();
  EXPECT_NE(fresh.GetInstanceID(), id);
  EXPECT_TRUE(fresh.luaTable().empty());
}

}  // namespace
}  // namespace vorn_test
