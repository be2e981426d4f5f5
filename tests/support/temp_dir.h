#pragma once
// A fresh folder under the system temp folder, removed with everything in it
// when the test ends.

#include <filesystem>
#include <string>

namespace vorn_test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Writes `contents` to `name` (parents created) and returns its full path.
  std::filesystem::path Write(const std::string& name, const std::string& contents) const;
  // The whole file, or "" when it does not exist.
  static std::string Read(const std::filesystem::path& file);

 private:
  std::filesystem::path path_;
};

}  // namespace vorn_test
