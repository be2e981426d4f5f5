#pragma once
// The engine's stored preferences: typed Int/Float/String values by key.
// In memory until Open() names a backing file; Save() replaces that file
// atomically, readable by its owner only. A damaged file gives empty preferences and a logged error.
// Main thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace kiln {

class Debug;
class FileSystem;

class PlayerPrefs {
 public:
  PlayerPrefs(FileSystem& files, Debug& debug) : files_(files), debug_(debug) {}

  // Loads the file when it exists; later saves go to it.
  void Open(std::filesystem::path file);
  const std::filesystem::path& file() const { return file_; }

  int32_t GetInt(std::string_view key, int32_t default_value = 0) const;
  float GetFloat(std::string_view key, float default_value = 0) const;
  std::string GetString(std::string_view key, std::string_view default_value = {}) const;
  void SetInt(std::string_view key, int32_t value) { Set(key, value); }
  void SetFloat(std::string_view key, float value) { Set(key, value); }
  void SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
  bool HasKey(std::string_view key) const { return values_.count(std::string(key)) != 0; }
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // False (and an error log) when the file could not be written; the old
  // file is then left as it was.
  bool Save();
  bool dirty() const { return dirty_; }

 private:
  using Value = std::variant<int32_t, float, std::string>;
  void Set(std::string_view key, Value value);
  template <class T>
  const T* Find(std::string_view key) const;

  FileSystem& files_;
  Debug& debug_;
  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

}  // namespace kiln
