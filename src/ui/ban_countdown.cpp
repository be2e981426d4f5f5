#include "ui/ban_countdown.h"

#include <cmath>

#include "kiln/time.h"
#include "ui/ban_info.h"

namespace vorn {

int32_t BanCountdown::SecondsLeft(double now) const {
  if (seconds_ <= 0) return 0;
  // The clock's float steps add up a hair short of whole seconds.
  const double elapsed = std::floor(now - started_at_ + kiln::Time::kSlack);
  if (elapsed <= 0) return seconds_;
  if (elapsed >= seconds_) return 0;
  return seconds_ - static_cast<int32_t>(elapsed);
}

double BanCountdown::UntilNextChange(double now) const {
  const int32_t left = SecondsLeft(now);
  if (left == 0) return 0;
  const double next_at = started_at_ + static_cast<double>(seconds_ - left + 1);
  return next_at > now ? next_at - now : 0;
}

std::string BanCountdown::Line(const std::string& format, double now) const {
  const int32_t left = SecondsLeft(now);
  if (left <= 0) return {};
  return FillBanPlaceholders(format, "", SecondsToTimeString(left));
}

}  // namespace vorn
