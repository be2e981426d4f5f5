#pragma once
// The one rule for relative names that come from outside (scripts,
// manifests, packages, server replies, stored files): what they may say, and
// their normal form. A checked name can then be opened beneath its root with
// RootFolder (root_folder.h), which no link can lead out of.

#include <filesystem>
#include <string>
#include <string_view>

#include "kiln/expected.h"
#include "kiln/text.h"  // QuotedName, for the refusals

namespace kiln {

enum class NameRule {
  Native,    // any byte but NUL
  Portable,  // must mean the same on every platform: no backslash or colon either
};

enum class RootUse {
  Refuse,  // "" and "." (the root itself) are refused: files, copies, deletes
  Allow,   // the root itself is fine: listings and folder creation
};

// The normal form of `relative`: its segments joined by '/', with empty and
// "." segments dropped and ".." resolved; "" for the root itself. Refused:
// a NUL, an absolute name, a ".." that climbs above the root and, under the
// portable rule, a backslash or a colon.
Expected<std::string> NormalName(std::string_view relative, NameRule rule = NameRule::Native,
                                 RootUse root_use = RootUse::Refuse);

// `root` joined with the normal name, also refused when a link that exists
// now leads out of `root`. For code that must hand a path on by name; code
// that opens the file itself uses RootFolder, which cannot be raced.
Expected<std::filesystem::path> ContainedPath(const std::filesystem::path& root, std::string_view relative,
                                              NameRule rule = NameRule::Native,
                                              RootUse root_use = RootUse::Refuse);

// The name beneath `root` of `path`: `path` relative to `root`, or an
// absolute path that lies lexically inside it (for callers handed full
// paths, such as a default path given back by a script). Refused like
// NormalName, and when an absolute path lies outside `root`.
Expected<std::string> NameBeneath(const std::filesystem::path& root, std::string_view path,
                                  NameRule rule = NameRule::Native, RootUse root_use = RootUse::Refuse);

}  // namespace kiln
