/*
 * Checks names in two stages: Unreadable refuses forbidden characters, then Joined resolves the
 * segments purely as text. NormalName and NameBeneath stop there, while ContainedPath also asks
 * the file system where links lead. A refusal comes back as a Failure that quotes the name as the
 * caller gave it.
 */
#include "kiln/contained_path.h"

#include <fmt/format.h>

#include <optional>
#include <system_error>
#include <vector>

namespace kiln {

namespace fs = std::filesystem;

namespace {

Failure Refused(std::string_view relative, const char* why) {
  return Failure{fmt::format("{}: {}", QuotedName(relative), why)};
}

// Compares whole path elements, so "/a/bc" isn't inside "/a/b" as a plain text prefix test would
// say.
bool IsInside(const fs::path& inner, const fs::path& outer) {
  auto o = outer.begin(), i = inner.begin();
  for (; o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // the trailing "" of "a/b/"
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// The checks every name gets, absolute or not.
std::optional<Failure> Unreadable(std::string_view name, NameRule rule) {
  if (name.find('\0') != std::string_view::npos) return Refused(name, "NUL in path");
  if (rule == NameRule::Portable && name.find_first_of("\\:") != std::string_view::npos)
    return Refused(name, "backslash or colon in a portable name");
  return std::nullopt;
}

// The segments of `relative` joined by '/', ".." resolved; `shown` is the
// name as the caller gave it, for the reason of a refusal.
Expected<std::string> Joined(std::string_view relative, std::string_view shown, RootUse root_use) {
  std::vector<std::string_view> segments;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view part = relative.substr(start, end - start);
    if (part == "..") {
      // The climb is refused as soon as it happens, even if later segments would come back:
      // "a/../b" gives "b", but "../a/b" fails at its first segment.
      if (segments.empty()) return Refused(shown, "path leaves its folder");
      segments.pop_back();
    } else if (!part.empty() && part != ".") {
      segments.push_back(part);
    }
    start = end + 1;
  }
  if (segments.empty() && root_use == RootUse::Refuse) return Refused(shown, "path names no file");

  std::string normal;
  for (std::string_view part : segments) {
    if (!normal.empty()) normal += '/';
    normal += part;
  }
  return normal;
}

}  // namespace

Expected<std::string> NormalName(std::string_view relative, NameRule rule, RootUse root_use) {
  if (auto refused = Unreadable(relative, rule)) return *refused;
  if (relative.starts_with('/')) return Refused(relative, "absolute path");
  return Joined(relative, relative, root_use);
}

Expected<std::string> NameBeneath(const fs::path& root, std::string_view path, NameRule rule, RootUse root_use) {
  if (!path.starts_with('/')) return NormalName(path, rule, root_use);
  if (auto refused = Unreadable(path, rule)) return *refused;
  // Allow lets a path that resolves to "/" through, as whether the root itself may be named is
  // decided below, once both sides are in normal form.
  const Expected<std::string> full = Joined(path, path, RootUse::Allow);
  std::error_code ec;
  const std::string top_text = fs::absolute(root.empty() ? fs::path(".") : root, ec).string();
  const Expected<std::string> top = Joined(top_text, top_text, RootUse::Allow);
  if (!full || ec || !top) return Refused(path, "path lies outside its folder");
  // Joining an empty name applies root_use to the root itself: it gives "" or the usual refusal,
  // worded with the caller's path.
  if (*full == *top) return Joined("", path, root_use);
  // The added slash keeps "srv/database" from passing as something beneath "srv/data".
  if (!top->empty() && !full->starts_with(*top + "/")) return Refused(path, "path lies outside its folder");
  // For "srv/data/a.txt" beneath "srv/data" this skips 8 + 1 characters and leaves "a.txt". A root
  // of "/" has the normal form "", so there is no slash to skip.
  return full->substr(top->empty() ? 0 : top->size() + 1);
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
  // With an empty root, `joined` is relative, and weakly_canonical may leave it so if its first
  // element doesn't exist. Starting from "." gives it the same absolute form as real_root for the
  // comparison.
  const fs::path real = fs::weakly_canonical(root.empty() ? fs::path(".") / joined : joined, ec);
  if (ec || !IsInside(real, real_root)) return Refused(relative, "path leaves its folder through a link");
  // The caller gets the root plus the normal name, not the path with its links resolved.
  return joined;
}

}  // namespace kiln
