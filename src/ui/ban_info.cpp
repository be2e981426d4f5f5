/*
 * Reads a ban's end from the parsed text and builds the strings of its countdown line: a clock
 * text and a filled template.
 */
#include "ui/ban_info.h"

#include <fmt/format.h>

namespace vorn {

bool BanInfo::permanent() const {
  // Unsigned, since signed overflow would be undefined: 2147483647 doubled is 4294967294, the
  // value -2 casts to.
  const uint32_t doubled = static_cast<uint32_t>(Int("ban_until_time")) * 2u;
  return doubled == static_cast<uint32_t>(-2);
}

std::string SecondsToTimeString(int32_t seconds) {
  const int32_t s = seconds < 0 ? 0 : seconds;
  const int32_t days = s / 86400;
  const int32_t hours = s % 86400 / 3600;
  const int32_t minutes = s % 3600 / 60;
  const int32_t rest = s % 60;
  std::string text = days > 0 ? fmt::format("{}d:", days) : std::string();
  text += fmt::format("{:02}:{:02}:{:02}", hours, minutes, rest);
  return text;
}

std::string FillBanPlaceholders(std::string_view format, std::string_view zero, std::string_view one) {
  std::string out;
  out.reserve(format.size() + one.size());
  for (size_t i = 0; i < format.size();) {
    // The bound keeps format[i + 2] inside the text, so a template ending in "{0" is copied as it
    // stands.
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' &&
        (format[i + 1] == '0' || format[i + 1] == '1')) {
      out += format[i + 1] == '0' ? zero : one;
      i += 3;
    } else {
      out += format[i++];
    }
  }
  return out;
}

}  // namespace vorn
