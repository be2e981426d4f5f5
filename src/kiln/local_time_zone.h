#pragma once
// While TZ is unset, glibc looks at the zone file again on every local-time
// conversion (libzip converts every entry's date when it opens a package,
// a quarter of the open). Naming the system's own zone file once keeps
// local time exactly as it was and drops those lookups.

namespace kiln {

inline constexpr char kSystemTimeZone[] = ":/etc/localtime";

// Sets TZ to kSystemTimeZone when it is unset; a TZ the user set stays.
// Changes the environment: call at start-up, before other threads exist.
void PinLocalTimeZone();

}  // namespace kiln
