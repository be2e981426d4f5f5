#pragma once
// The time left of a temporary ban, counted on the real-time clock from the
// moment it started: a paused application or a stopped game clock does not
// hold it back, so the line is right again on the first frame after.

#include <cstdint>
#include <string>

namespace vorn {

class BanCountdown {
 public:
  BanCountdown(int32_t seconds, double started_at) : seconds_(seconds), started_at_(started_at) {}

  // Whole seconds left at real time `now`, never below 0.
  int32_t SecondsLeft(double now) const;
  // Real seconds from `now` until SecondsLeft changes; 0 once it is 0.
  double UntilNextChange(double now) const;
  // The countdown line at `now`: `format` with the time left in "{1}" and
  // "" in "{0}", or "" once no time is left.
  std::string Line(const std::string& format, double now) const;

 private:
  int32_t seconds_;
  double started_at_;
};

}  // namespace vorn
