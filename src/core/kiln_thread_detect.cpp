/*
 * Passes each static call on to the watchdog of the engine that is current at that moment. Nothing
 * is kept here, so settings, run state and breadcrumbs all belong to that engine's watchdog.
 */
#include "core/kiln_thread_detect.h"

#include <utility>

#include "core/kiln_thread_detect_watchdog.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

ThreadDetectWatchdog& Current() {
  return ThreadDetectWatchdog::Of(kiln::CurrentEngine());
}

}  // namespace

void KilnThreadDetect::Start() { Current().Start(); }
void KilnThreadDetect::Stop() { Current().Stop(); }
void KilnThreadDetect::SetCheckInterval(int32_t interval) { Current().SetCheckInterval(interval); }
void KilnThreadDetect::SetFreezeTimesLimit(int32_t num) { Current().SetFreezeTimesLimit(num); }
void KilnThreadDetect::SetFrameCount(int32_t frameCount) { Current().SetFrameCount(frameCount); }
void KilnThreadDetect::SetLastFuncName(ThreadDetectRecordFuncType funcType, int32_t index, std::string_view url) {
  Current().SetLastFuncName(funcType, index, url);
}
// Moving hands over the caller's share without touching the reference count again.
void KilnThreadDetect::SetPace(std::shared_ptr<ThreadDetectPace> pace) { Current().SetPace(std::move(pace)); }

bool KilnThreadDetect::IsRunning() { return Current().running(); }
int32_t KilnThreadDetect::FreezeTimes() { return Current().freeze_times(); }
// Newest and Copy return copies made under the records' lock, so later breadcrumbs cannot change a
// result.
std::string KilnThreadDetect::LastFuncName() { return Current().records().Newest(); }
std::vector<std::string> KilnThreadDetect::RecordList() { return Current().records().Copy(); }

}  // namespace vorn
