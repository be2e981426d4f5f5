#pragma once
// The record of downloaded scripts whose content was verified when they were
// installed: "verified_scripts.json" in the hot-update Lua folder, mapping a
// script's path there ("ui/login.lua") to the MD5 of its verified bytes.
// Whoever installs a downloaded script records it (written atomically); the
// script loader runs a downloaded script only when its bytes still match.
// MD5 catches damage and stale files, not tampering: the content server
// offers no signature to check against.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kiln {
class FileSystem;
}

namespace vorn {

class VerifiedScripts {
 public:
  static constexpr const char* kFileName = "verified_scripts.json";

  explicit VerifiedScripts(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Records `md5` (hex, any case) for `script`; false when the record could
  // not be written (the previous record stays).
  static bool Record(kiln::FileSystem& files, const std::filesystem::path& folder, const std::string& script,
                     const std::string& md5);
  // Records the MD5 of the script's current bytes. kiln::DigestError, here
  // and from Matches, when no digest can be made.
  static bool RecordFile(kiln::FileSystem& files, const std::filesystem::path& folder, const std::string& script);

  // Whether `bytes`, read from `script` in the folder, match its record.
  // Answers are cached by the file's size and modification time; the record
  // is read again when it changes.
  bool Matches(const std::string& script, std::string_view bytes);

 private:
  struct Seen {
    uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool ok = false;
  };
  void LoadRecord();

  std::filesystem::path folder_;
  bool loaded_ = false;
  std::optional<std::filesystem::file_time_type> record_time_;
  std::map<std::string, std::string> digests_;
  std::map<std::string, Seen> seen_;
};

}  // namespace vorn
