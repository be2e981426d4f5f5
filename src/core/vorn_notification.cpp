/*
 * Cancels the recorded local notifications when the application resumes or on Reset, and passes
 * pauses on to a callback. The component is reachable through Instance between Awake and
 * OnDestroy. CleanNotification takes the ids from the preference, empties it and cancels them one
 * by one.
 */
#include "core/vorn_notification.h"

#include <string>

#include <fmt/format.h>

#include "core/string_ext.h"
#include "core/vorn_log.h"
#include "ext/notify/local_notifications.h"
#include "kiln/engine.h"

namespace vorn {

VornNotification* VornNotification::Instance() {
  kiln::Engine* engine = kiln::Engine::Current();
  return engine ? engine->instances().Get<VornNotification>() : nullptr;
}

void VornNotification::Awake() { engine().instances().Bind<VornNotification>(this); }

void VornNotification::OnDestroy() { engine().instances().Unbind<VornNotification>(this); }

void VornNotification::Reset() {
  CleanNotification();
  onAppPause = nullptr;
  onAppFocus = nullptr;
}

void VornNotification::CleanNotification() {
  auto& prefs = engine().prefs();
  std::string ids = prefs.GetString(kIdsKey, "");
  prefs.SetString(kIdsKey, "");
  VornLog::Info(kTag, fmt::format("clear all {}", ids));
  auto& service = ext::notify::LocalNotifications::Of(engine());
  size_t start = 0;
  // The bound includes the size, so a list ending in "|" yields one last empty part instead of an
  // out-of-range start.
  while (start <= ids.size()) {
    size_t bar = ids.find('|', start);
    std::string_view part = std::string_view(ids).substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    constexpr int32_t kNone = -1;
    // Parsed again with another fallback when the result is -1: "-1" gives -1 both times and is
    // cancelled, while "x" gives -1 and then 0 and is skipped.
    int32_t id = StringExt::ToInt32(part, kNone);
    // -1 is a valid id too: tell it apart from a failed parse.
    if (id != kNone || StringExt::ToInt32(part, 0) == kNone) service.Cancel(id);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
}

void VornNotification::OnApplicationPause(bool paused) {
  // A copy: the callback may replace itself.
  if (NotifyCallback callback = onAppPause) callback(paused);
  if (!paused) {
    VornLog::Info(kTag, "application resumed");
    // Runs after the callback, so ids the callback records while resuming are cancelled as well.
    CleanNotification();
  }
}

}  // namespace vorn
