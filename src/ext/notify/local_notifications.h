#pragma once
// The local-notification service as far as the client calls it: scheduled
// notifications by id and their cancellation. One per engine (Of). Main
// thread.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kiln {
class Engine;
}

namespace ext::notify {

class LocalNotifications {
 public:
  static LocalNotifications& Of(kiln::Engine& engine);

  void Schedule(int32_t id, std::string text, double delay_seconds);
  // Cancelling an id that is not scheduled is not an error (the platform's).
  void Cancel(int32_t id);
  void CancelAll();

  bool scheduled(int32_t id) const { return scheduled_.count(id) != 0; }
  size_t scheduled_count() const { return scheduled_.size(); }
  // Every id passed to Cancel, in order.
  const std::vector<int32_t>& cancelled() const { return cancelled_; }

 private:
  struct Entry {
    std::string text;
    double delay_seconds = 0;
  };
  std::map<int32_t, Entry> scheduled_;
  std::vector<int32_t> cancelled_;
};

}  // namespace ext::notify
