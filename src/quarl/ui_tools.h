#pragma once
// Helpers for building UI in code: children from templates, widgets, and
// the bounds of widgets seen from another object.

#include <optional>

#include "kiln/game_object.h"
#include "kiln/math/bounds.h"

namespace quarl {

// A copy of `prefab` (a template prototype or a live object) under
// `parent`, with the prefab's name, the parent's layer and its transform
// reset to no offset, no rotation and unit scale.
kiln::GameObject& AddChild(kiln::GameObject& parent, kiln::GameObject& prefab);
// A new empty child.
kiln::GameObject& AddChild(kiln::GameObject& parent);

// One more than the highest widget depth at or below `go` (0 without widgets).
int CalculateNextDepth(const kiln::GameObject& go);

// The box of the enabled widgets at and below `content` (or only below it)
// in the space of `relativeTo`; none when there is no widget.
std::optional<kiln::Bounds> CalculateRelativeWidgetBounds(const kiln::Transform& relativeTo,
                                                          const kiln::Transform& content, bool includeContent = true);

}  // namespace quarl
