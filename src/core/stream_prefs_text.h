#pragma once
// The texts of the stream-preferences store. The platform's serialiser
// refuses a whole stream for one string that is not UTF-8, and Lua strings
// are bytes, so the store keeps valid UTF-8 only, converting the way the
// platform's own string conversion does. Names quoted in messages are cut:
// a stored file or a script chooses their length.

#include <string>
#include <string_view>

namespace vorn {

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

}  // namespace vorn
