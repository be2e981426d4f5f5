#pragma once
// The device record: the engine's device facts as one JSON object whose
// members keep a fixed order (numbers as numbers, flags as booleans,
// enumerations by the name of their value), followed by the texture-format
// support and the screen. The scripts get it whole; the log gets it with
// the device's unique identifier masked. Main thread.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kiln {
class Screen;
class SystemInfo;
}

namespace vorn {

nlohmann::ordered_json BuildDeviceRecord(const kiln::SystemInfo& info, const kiln::Screen& screen);

// All six ASTC block sizes, 4x4 to 12x12.
bool SupportsAllAstc(const kiln::SystemInfo& info);

// The identifier with all but its last four characters replaced by '*'
// (a short one wholly).
std::string MaskIdentifier(std::string_view id);

// What dumping `record` with its identifier member set to the masked `id`
// gives; `text` is the dump of `record` itself.
std::string WithMaskedIdentifier(const nlohmann::ordered_json& record, const std::string& text,
                                 std::string_view id);

// Logs the record (masked) between two banner lines and hands it to the
// utilities as the device information.
void RecordDeviceInfo();

}  // namespace vorn
