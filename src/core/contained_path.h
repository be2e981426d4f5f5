#pragma once
// Relative paths from scripts, manifests and servers, resolved under their
// base folder. Absolute paths, NUL bytes and ".." segments that leave the
// base are refused, and so is a path that reaches outside through a
// symbolic link, so a path can never name a file beyond its root.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

enum class BaseUse {
  Refuse,  // "" and "." (the base itself) are refused: files, copies, deletes
  Allow,   // the base itself is fine: listings and folder creation
};

// `base` may be empty (the working folder). The result is base + path,
// lexically normal; none, with `why` set, when refused.
std::optional<std::filesystem::path> ContainedPath(std::string_view base, std::string_view relative,
                                                   BaseUse base_use, std::string* why = nullptr);

}  // namespace vorn
