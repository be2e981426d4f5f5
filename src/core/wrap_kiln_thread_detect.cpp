#include "core/wrap_kiln_thread_detect.h"

#include <string>

#include "core/kiln_thread_detect.h"
#include "lbind/lbind.h"

namespace vorn {

void RegisterKilnThreadDetect(lbind::State& state) {
  using T = KilnThreadDetect;
  using F = ThreadDetectRecordFuncType;
  auto value = [](F type) { return static_cast<long long>(type); };
  state.Global().Enum("ThreadDetectRecordFuncType",
                      {{"RescacheAddGameObject", value(F::RescacheAddGameObject)},
                       {"AssetLoaderOnFinish", value(F::AssetLoaderOnFinish)},
                       {"AssetBundleLoaderLoad", value(F::AssetBundleLoaderLoad)},
                       {"LoadFromFile", value(F::LoadFromFile)},
                       {"AssetLoaderLoad", value(F::AssetLoaderLoad)},
                       {"OnAnimationEvent", value(F::OnAnimationEvent)},
                       {"AnimationEventSetCallback", value(F::AnimationEventSetCallback)},
                       {"AnimationEventDestroy", value(F::AnimationEventDestroy)}});
  state.Global()
      .Class<T>("KilnThreadDetect")
      .Static<&T::Start>("Start")
      .Static<&T::Stop>("Stop")
      .Static<&T::SetCheckInterval>("SetCheckInterval")
      .Static<&T::SetFreezeTimesLimit>("SetFreezeTimesLimit")
      .Static<&T::SetFrameCount>("SetFrameCount")
      .Static<&T::SetLastFuncName>("SetLastFuncName", lbind::Defaults(std::string()));
}

}  // namespace vorn
