/*
 * Wires the core services into the registry, then runs their reset and run slots to see what state
 * remains. Pending waits, cached Lua strings and the scheduler are shared between the slots and
 * the static classes, so effects are checked through those classes. Engine log lines are captured,
 * and an empty log stands for slots that ran without complaint.
 */
#include "core/core_wiring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/service_registry.h"
#include "core/string_mapping_data.h"
#include "core/vorn_co.h"
#include "kiln/engine.h"
#include "support/log_capture.h"
#include "vorn_co_fixture.h"

namespace {

using vorn::ResetSlot;
using vorn::RunSlot;
using vorn::ServiceRegistry;
using vorn::StringMappingData;
using vorn::VornCo;

class CoreWiringTest : public ::testing::Test, public vorn_test::VornCoFixture {
 protected:
  CoreWiringTest() { vorn::WireCore(engine); }
  // Members are built before the constructor body runs, so lines logged during WireCore are
  // captured too.
  vorn_test::LogCapture engine_lines{engine};
};

TEST_F(CoreWiringTest, TheResetSlotsStopTheWaitsForgetTheNamesAndEmptyTheTable) {
  StringMappingData::AddLuaCacheString("name");
  VornCo::WaitForFrame(1, Record("fired"), "x");
  auto& registry = ServiceRegistry::Instance();
  registry.RunReset(ResetSlot::VornScheduler);
  registry.RunReset(ResetSlot::VornCo);
  registry.RunReset(ResetSlot::StringMappingData);
  registry.RunRun(RunSlot::VornScheduler);
  EXPECT_FALSE(VornCo::IsWaitCoroutine("x"));
  EXPECT_EQ(StringMappingData::GetLuaCacheString(0), "");
  // The wait was for one frame; three steps would have fired it had the reset left it pending.
  Step(3);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(engine_lines.empty());  // every slot was filled and none failed
}

TEST_F(CoreWiringTest, TheSchedulerSlotsDoNothingWithoutAScheduler) {
  // The slots must still be callable, and stay silent, once the fixture's host is gone.
  engine.DestroyImmediate(host);
  auto& registry = ServiceRegistry::Instance();
  registry.RunReset(ResetSlot::VornScheduler);
  registry.RunRun(RunSlot::VornScheduler);
  EXPECT_TRUE(engine_lines.empty());
}

}  // namespace
