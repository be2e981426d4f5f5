#pragma once
// The texts of the stream-preferences store. The platform's serialiser
// refuses a whole stream for one string that is not UTF-8, and Lua strings
// are bytes, so the store keeps valid UTF-8 only, converting the way the
// platform's own string conversion does. Names quoted in messages are cut:
// a stored file or a script chooses their length.

#include <string>
#include <string_view>

namespace vorn {

// `text` with each maximal invalid subsequence (a lone continuation byte, a
// truncated, overlong or surrogate sequence, one past U+10FFFF) replaced by
// one U+FFFD.
std::string ToValidUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

// A text as the store keeps it: the caller's bytes when they are valid
// UTF-8, else a repaired copy. Lives on the caller's stack.
class StoredText {
 public:
  explicit StoredText(std::string_view text);
  StoredText(const StoredText&) = delete;
  StoredText& operator=(const StoredText&) = delete;
  std::string_view view() const { return view_; }

 private:
  std::string repaired_;
  std::string_view view_;
};

// "\"name\"", or for a long name its first hundred bytes or so (whole
// characters) followed by "...\" (N bytes)".
std::string QuotedName(std::string_view name);

}  // namespace vorn
