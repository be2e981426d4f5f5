#pragma once
// StreamPrefs: a keyed preferences store kept in a file of its own
// ("{data}/StreamPrefs/Data"), for data that grows with the installation.
// While disabled, every operation goes to the engine's stored preferences,
// so callers never need to know which backing is in use.
//
// The store is in memory; only Save writes the file, whole, through a temp
// file renamed over the old one, so a failed or killed save leaves the
// previous file loadable. A file that does not load disables the store for
// the rest of the process and stays on disk untouched. A file is refused
// from its first bytes, or its size, before it is read whole.
//
// The store keeps keys and texts as valid UTF-8 (see stream_prefs_text.h);
// the engine's preferences get the caller's bytes.
//
// One store per engine (Instance()). Main thread only.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream_prefs_table.h"
#include "kiln/expected.h"

namespace kiln {
class Engine;
}

namespace vorn {

// Reading a key as another type than the one it holds.
class StreamPrefsTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct VersionPrefs {
  bool found = false;
  std::string res;
  std::string md5;
  int32_t size = 0;
};

class StreamPrefs {
 public:
  explicit StreamPrefs(kiln::Engine& engine);
  StreamPrefs(const StreamPrefs&) = delete;
  StreamPrefs& operator=(const StreamPrefs&) = delete;

  // The store of the current engine.
  static StreamPrefs& Instance();

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // The file "Data" in the stream-preferences folder.
  std::string DefaultPath() const;
  // Where the store was loaded from and saves to; empty before Load.
  const std::string& path() const { return path_; }

  // A path, whoever gives it, names a file beneath the data folder: relative
  // to it, or a full path inside it. Any other is refused (logged by Load),
  // and the file is opened beneath the folder, so no link leads out.
  // Whether the file exists (the default file for an empty path).
  bool HasStreamPrefsData(std::string_view path = {}) const;
  // True when entries were read. False when disabled, already loaded from
  // that path (unless `reload`), the path is refused, the file is missing,
  // or it did not load; the last disables the store and logs under
  // "StreamPrefs.Load".
  bool Load(std::string_view path = {}, bool reload = false);
  // Whether everything asked for was written; failures are logged.
  bool Save(bool includeOld = false);

  bool HasKey(std::string_view key, bool includeOld = false) const;
  // Throw StreamPrefsTypeError when the key holds another type.
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {},
                        bool includeOld = false) const;
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value, bool includeOld = false);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // The store's own keys in insertion order, enabled or not.
  std::vector<std::string> Keys() const;

  // Reads a version record ({"res", "md5", "size", ...} as JSON) from the
  // key's string value; a value that is not such a record is deleted.
  VersionPrefs CheckOutVersionPrefs(std::string_view key);

 private:
  // Replaces the entries with the file's, or gives the reason it did not.
  kiln::Expected<void> ReadFile(const std::string& file);
  bool WriteFile() const;
  bool SaveEngine() const;

  kiln::Engine& engine_;
  bool enabled_ = false;
  std::string path_;
  // Insertion order is kept so the file lists entries as they were added.
  StreamPrefsTable table_;
};

}  // namespace vorn
