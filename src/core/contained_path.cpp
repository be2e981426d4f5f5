#include "core/contained_path.h"

#include <system_error>

namespace vorn {

namespace fs = std::filesystem;

namespace {

std::nullopt_t Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return std::nullopt;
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

std::optional<fs::path> ContainedPath(std::string_view base, std::string_view relative, BaseUse base_use,
                                      std::string* why) {
  if (relative.find('\0') != std::string_view::npos) return Refuse(why, "NUL in path");
  if (base.find('\0') != std::string_view::npos) return Refuse(why, "NUL in base");
  const fs::path rel(relative);
  if (rel.is_absolute() || rel.has_root_name() || relative.starts_with('/'))
    return Refuse(why, "absolute path");
  // Lexically: walk the segments, never above the base.
  int depth = 0;
  for (const auto& part : rel) {
    if (part == "..") {
      if (--depth < 0) return Refuse(why, "path leaves its folder");
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
  }
  if (depth == 0 && base_use == BaseUse::Refuse) return Refuse(why, "path names no file");

  std::error_code ec;
  const fs::path base_path = base.empty() ? fs::current_path(ec) : fs::path(base);
  const fs::path joined = (base_path / rel).lexically_normal();
  // Through links: what exists of the path must still lie inside the base.
  const fs::path real_base = fs::weakly_canonical(base_path, ec);
  if (ec) return joined;  // the base does not exist yet: nothing can be linked
  const fs::path real = fs::weakly_canonical(joined, ec);
  if (!ec && !IsInside(real, real_base)) return Refuse(why, "path leaves its folder through a link");
  if (base.empty()) return joined.lexically_relative(base_path);
  return joined;
}

}  // namespace vorn
