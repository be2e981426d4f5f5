#pragma once
// Puts the scheduler, the named waits and the string mapping table into
// their start-up slots: resets "VornScheduler.Reset", "VornCo.Reset" and
// "StringMappingData.Reset", and the run step "VornScheduler.Run".

namespace vorn {

class ServiceRegistry;

void RegisterWaitServices(ServiceRegistry& registry);

}  // namespace vorn
