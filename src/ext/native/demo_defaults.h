#pragma once
// Sensible answers of the native layer for the host program, so that the
// demo runs without a phone: a device id, a language, device facts, shared
// storage kept in memory, and logins that succeed.

#include <cstdint>
#include <string>

namespace kiln {
class Engine;
}

namespace ext::native {

struct DemoDefaults {
  std::string device_id = "kiln-demo-device-0001";
  std::string language = "en";
  std::string device_type = "kiln-demo";
  int32_t os_version = 33;
  int64_t disk_free_bytes = int64_t{8} << 30;
  // The A/B group that "devideGroups" answers.
  std::string device_group = "A";
  // The account that every login reports.
  std::string user_id = "demo-user";
  std::string user_name = "Demo";
};

// Scripts the current activity of `engine`'s player class. Replaces earlier
// replies of the same methods; leaves every other method as it was.
void InstallDemoDefaults(kiln::Engine& engine, const DemoDefaults& defaults = {});

}  // namespace ext::native
