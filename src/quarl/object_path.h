#pragma once
// Paths between objects of one hierarchy, as templates name the objects a
// component refers to: ".." steps to the parent, a name to the first child
// of that name, "#3" to the child at that index; "" or "." is the object
// itself. Copies of a template keep such links pointing inside the copy.

#include <optional>
#include <string>
#include <string_view>

namespace kiln {
class Transform;
}

namespace quarl {

// Null when a step leads nowhere.
kiln::Transform* ResolvePath(kiln::Transform& from, std::string_view path);
// The path from `from` to `to` by child indices; none when they share no root.
std::optional<std::string> PathBetween(const kiln::Transform& from, const kiln::Transform& to);

}  // namespace quarl
