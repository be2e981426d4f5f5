/*
 * Keeps pending notifications in a map by id and logs cancellations; no timer runs here.
 */
#include "ext/notify/local_notifications.h"

#include "kiln/engine.h"

namespace ext::notify {

LocalNotifications& LocalNotifications::Of(kiln::Engine& engine) {
  return engine.instances().GetOrCreate<LocalNotifications>();
}

void LocalNotifications::Schedule(int32_t id, std::string text, double delay_seconds) {
  // An id already scheduled gets its text and delay replaced.
  scheduled_[id] = Entry{std::move(text), delay_seconds};
}

void LocalNotifications::Cancel(int32_t id) {
  cancelled_.push_back(id);
  scheduled_.erase(id);
}

void LocalNotifications::CancelAll() {
  // Ids must be logged before the map is emptied.
  for (const auto& [id, entry] : scheduled_) cancelled_.push_back(id);
  scheduled_.clear();
}

}  // namespace ext::notify
