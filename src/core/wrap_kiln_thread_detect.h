#pragma once
// Script API of the main-thread watchdog: the class "KilnThreadDetect" with
// every operation as a static function (SetLastFuncName's url defaults to
// empty) and the enumeration "ThreadDetectRecordFuncType". An interval of 0
// or less is a Lua error. Call once for every new state.

namespace lbind {
class State;
}

namespace vorn {

void RegisterKilnThreadDetect(lbind::State& state);

}  // namespace vorn
