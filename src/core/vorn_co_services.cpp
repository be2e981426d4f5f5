#include "core/vorn_co_services.h"

#include "core/service_registry.h"
#include "core/string_mapping_data.h"
#include "core/vorn_co.h"
#include "core/vorn_scheduler.h"

namespace vorn {

void RegisterWaitServices(ServiceRegistry& registry) {
  // Without a scheduler there is nothing to stop or run: waits are dropped.
  registry.SetReset(ResetSlot::VornScheduler, [] {
    if (VornScheduler* scheduler = VornScheduler::Instance()) scheduler->Reset();
  });
  registry.SetReset(ResetSlot::VornCo, [] { VornCo::Reset(); });
  registry.SetReset(ResetSlot::StringMappingData, [] { StringMappingData::Reset(); });
  registry.SetRun(RunSlot::VornScheduler, [] {
    if (VornScheduler* scheduler = VornScheduler::Instance()) scheduler->Run();
  });
}

}  // namespace vorn
