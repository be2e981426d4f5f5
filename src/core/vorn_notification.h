#pragma once
// VornNotification: clears the scheduled local notifications when the
// player returns, and tells the scripts about pauses. The ids of scheduled
// notifications are kept in the engine preference "brevanko_notify_ids",
// joined by "|". Main thread.

#include <functional>
#include <string_view>

#include "kiln/behaviour.h"

namespace vorn {

class VornNotification : public kiln::Behaviour {
 public:
  using NotifyCallback = std::function<void(bool paused)>;
  static constexpr std::string_view kIdsKey = "brevanko_notify_ids";
  static constexpr std::string_view kTag = "VornNotification";

  static VornNotification* Instance();

  void Reset();
  void Run() {}
  void CleanNotification();

  NotifyCallback onAppPause;
  // Kept for the scripts; the native side never calls it.
  NotifyCallback onAppFocus;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
};

}  // namespace vorn
