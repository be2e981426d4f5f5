/*
 * Fills in TZ only when it is absent; an empty value counts as set.
 */
#include "kiln/local_time_zone.h"

#include <cstdlib>
#include <ctime>

namespace kiln {

void PinLocalTimeZone() {
  if (std::getenv("TZ")) return;
  ::setenv("TZ", kSystemTimeZone, 0);
  ::tzset();
}

}  // namespace kiln
