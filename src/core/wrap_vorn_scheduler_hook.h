#pragma once
// The scripts' end-of-frame function "__G__VORNCO_END_OF_FRAME__" as the
// scheduler's end-of-frame hook. It is looked up, silently, every frame
// until the scripts define it, then cached until the scheduler's Reset
// (a restart); a cached function whose state has closed counts as none.

#include <string_view>
#include <utility>

#include "core/vorn_scheduler.h"
#include "lbind/refs.h"
#include "lbind/state_handle.h"

namespace lbind {
class State;
}

namespace vorn {

class LuaVornSchedulerHook final : public EndOfFrameHook {
 public:
  static constexpr std::string_view kFunctionName = "__G__VORNCO_END_OF_FRAME__";

  explicit LuaVornSchedulerHook(lbind::StateHandle state) : state_(std::move(state)) {}
  void Call() override;
  void Forget() override { function_.Release(); }
  bool cached() const { return function_.alive(); }

 private:
  lbind::StateHandle state_;
  lbind::FunctionRef function_;
};

// Makes the scripts of `state` the end-of-frame hook of the current engine.
void InstallLuaVornSchedulerHook(lbind::State& state);

}  // namespace vorn
