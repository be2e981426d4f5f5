#pragma once
// What the banned-account screen shows, read from the JSON text that the
// scripts pass on from the server. Everything in it is outside text: its
// members are shown as text, and the countdown line is a template in which
// only "{0}" and "{1}" are replaced, never a format string.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_utils.h"

namespace vorn {

class BanInfo {
 public:
  // A text that does not decode to an object counts as one with every member missing.
  static BanInfo Parse(std::string_view info);

  // A string as it is, a number or boolean in its JSON text; "" when missing
  // or of another kind.
  std::string Text(std::string_view member) const;
  // "" for a missing member, 0 for one that is not a 32-bit number.
  int32_t Int(std::string_view member) const;

  // "ban_until_time" doubled in 32 bits with wrap-around is -2: -1, and
  // 2147483647 whose double wraps there too.
  bool permanent() const;
  int32_t banTime() const { return Int("ban_time"); }
  std::string banUntil() const { return Text("ban_until"); }
  std::string banForever() const { return Text("ban_forever"); }

 private:
  std::optional<JsonUtils::Node> doc_;
};

// Days first only when there are any: 59 gives "00:00:59", 86400 "1d:00:00:00".
// Below 0 counts as 0.
std::string SecondsToTimeString(int32_t seconds);

// `format` with every "{0}" replaced by `zero` and every "{1}" by `one`, in
// one pass from the left, so replaced text is never read again. Any other
// brace is kept as it stands.
std::string FillBanPlaceholders(std::string_view format, std::string_view zero, std::string_view one);

}  // namespace vorn
