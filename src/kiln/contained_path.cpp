#include "kiln/contained_path.h"

#include <system_error>
#include <vector>

namespace kiln {

namespace fs = std::filesystem;

namespace {

Failure Refused(std::string_view relative, const char* why) {
  return Failure{QuotedName(relative) + ": " + why};
}

bool IsInside(const fs::path& inner, const fs::path& outer) {
  auto o = outer.begin(), i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the trailing "" of "a/b/"
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

Expected<std::string> NormalName(std::string_view relative, NameRule rule, RootUse root_use) {
  if (relative.find('\0') != std::string_view::npos) return Refused(relative, "NUL in path");
  if (relative.starts_with('/')) return Refused(relative, "absolute path");
  if (rule == NameRule::Portable && relative.find_first_of("\\:") != std::string_view::npos)
    return Refused(relative, "backslash or colon in a portable name");

  std::vector<std::string_view> segments;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view part = relative.substr(start, end - start);
    if (part == "..") {
      if (segments.empty()) return Refused(relative, "path leaves its folder");
      segments.pop_back();
    } else if (!part.empty() && part != ".") {
      segments.push_back(part);
    }
    start = end + 1;
  }
  if (segments.empty() && root_use == RootUse::Refuse) return Refused(relative, "path names no file");

  std::string normal;
  for (std::string_view part : segments) {
    if (!normal.empty()) normal += '/';
    normal += part;
  }
  return normal;
}

Expected<fs::path> ContainedPath(const fs::path& root, std::string_view relative, NameRule rule,
                                 RootUse root_use) {
  Expected<std::string> name = NormalName(relative, rule, root_use);
  if (!name) return Failure{name.error()};
  const fs::path joined = name->empty() ? root : root / *name;
  // Through links: what exists of the path must still lie inside the root.
  std::error_code ec;
  const fs::path real_root = fs::weakly_canonical(root.empty() ? fs::path(".") : root, ec);
  if (ec) return joined;  // the root does not exist yet: nothing can be linked
  const fs::path real = fs::weakly_canonical(root.empty() ? fs::path(".") / joined : joined, ec);
  if (ec || !IsInside(real, real_root)) return Refused(relative, "path leaves its folder through a link");
  return joined;
}

}  // namespace kiln
