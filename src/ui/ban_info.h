#pragma once
// What the banned-account screen shows, read from the JSON text that the
// scripts pass on from the server. The countdown line is a template in
// which only "{0}" and "{1}" are replaced, never a format string.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "ui/info_text.h"

namespace vorn {

class BanInfo : public InfoText {
 public:
  static BanInfo Parse(std::string_view info) { return BanInfo(InfoText::Parse(info)); }

  // "ban_until_time" doubled in 32 bits with wrap-around is -2: -1, and
  // 2147483647 whose double wraps there too.
  bool permanent() const;
  int32_t banTime() const { return Int("ban_time"); }
  std::string banUntil() const { return Text("ban_until"); }
  std::string banForever() const { return Text("ban_forever"); }

 private:
  explicit BanInfo(InfoText text) : InfoText(std::move(text)) {}
};

// Days first only when there are any: 59 gives "00:00:59", 86400 "1d:00:00:00".
// Below 0 counts as 0.
std::string SecondsToTimeString(int32_t seconds);

// `format` with every "{0}" replaced by `zero` and every "{1}" by `one`, in
// one pass from the left, so replaced text is never read again. Any other
// brace is kept as it stands.
std::string FillBanPlaceholders(std::string_view format, std::string_view zero, std::string_view one);

}  // namespace vorn
