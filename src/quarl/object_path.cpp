/*
 * Follows a slash-separated path from a transform one step at a time, and builds such paths
 * between two transforms. PathBetween writes child indices, which stay unambiguous where siblings
 * share a name, and ResolvePath can follow the result as long as parents and sibling order are
 * unchanged.
 */
#include "quarl/object_path.h"

#include <charconv>
#include <vector>

#include "kiln/game_object.h"
#include "kiln/transform.h"

namespace quarl {
namespace {

kiln::Transform* Step(kiln::Transform& at, std::string_view step) {
  if (step.empty() || step == ".") return &at;
  if (step == "..") return at.parent();
  if (step.front() == '#') {
    int index = -1;
    const auto [end, error] = std::from_chars(step.data() + 1, step.data() + step.size(), index);
    // The number must fill the rest of the step, so "#3x" and a bare "#" lead nowhere.
    if (error != std::errc{} || end != step.data() + step.size()) return nullptr;
    return index >= 0 && index < at.childCount() ? at.GetChild(index) : nullptr;
  }
  for (kiln::Transform* child : at.children())
    if (child->gameObject().name() == step) return child;
  return nullptr;
}

std::vector<const kiln::Transform*> Chain(const kiln::Transform& t) {
  std::vector<const kiln::Transform*> chain;
  for (const kiln::Transform* at = &t; at; at = at->parent()) chain.push_back(at);
  return chain;  // from t up to its root
}

}  // namespace

kiln::Transform* ResolvePath(kiln::Transform& from, std::string_view path) {
  kiln::Transform* at = &from;
  while (at) {
    const size_t slash = path.find('/');
    at = Step(*at, path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return at;
}

std::optional<std::string> PathBetween(const kiln::Transform& from, const kiln::Transform& to) {
  const auto up = Chain(from), down = Chain(to);
  // Each chain ends at its root, so different last entries mean separate hierarchies.
  if (up.back() != down.back()) return std::nullopt;
  // Strip the shared ancestors from the root end.
  size_t a = up.size(), b = down.size();
  while (a > 0 && b > 0 && up[a - 1] == down[b - 1]) --a, --b;
  std::string path;
  for (size_t i = 0; i < a; ++i) path += path.empty() ? ".." : "/..";
  // Goes down from just below the shared ancestor; the path to a sibling at index 2 comes out as
  // "../#2".
  for (size_t i = b; i-- > 0;) {
    if (!path.empty()) path += '/';
    path += '#';
    path += std::to_string(down[i]->GetSiblingIndex());
  }
  return path.empty() ? "." : path;
}

}  // namespace quarl
