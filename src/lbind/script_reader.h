#pragma once
// Where `require` and State::DoFile get script text from. The host derives
// its own reader (hot-update folder first, then built-in files) and installs
// it with State::SetReader; the base reader walks its search paths.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lbind {

class ScriptReader {
 public:
  virtual ~ScriptReader() = default;

  // `name` is a module name with '/' separators and no extension ("ui/login").
  // A name that is not already normal under kiln's portable rule (absolute,
  // "..", "." or empty segments, a backslash, a colon, a NUL) is refused
  // before any file is opened; the file is opened beneath the folder of its
  // search pattern, so no link leads out of that folder.
  virtual std::optional<std::string> ReadFile(std::string_view name);
  // Appended to "module 'x' not found:" when ReadFile found nothing.
  virtual std::string FindFileError(std::string_view name);

  // A pattern with '?' ("src/?.lua"), or a folder ("src/" means "src/?.lua").
  // Duplicates are ignored; order of addition is search order.
  void AddSearchPath(std::string path);
  void RemoveSearchPath(std::string_view path);
  const std::vector<std::string>& search_paths() const { return patterns_; }

  // Module name -> relative path: "a.b" -> "a/b"; a trailing ".lua" is dropped.
  static std::string NormalizeName(std::string_view name);
  // True when the name may be looked up (see ReadFile): it is its own
  // normal form under the portable rule.
  static bool IsSafeName(std::string_view name);

 private:
  std::vector<std::string> patterns_;
};

}  // namespace lbind
