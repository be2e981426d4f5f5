#pragma once
// Binding helpers shared by the table forwarders.

#include "lbind/refs.h"

namespace kiln {
class Component;
}

namespace vorn {

// Removes the component's binding from its own engine's Lua host. Safe in
// a destructor: instance ids are per engine, so another engine's host
// (the current one in some tests) is left alone.
void UnbindForwarder(const kiln::Component& forwarder);

// The table bound to the component (a second reference), or an empty one.
lbind::TableRef BoundTableOf(const kiln::Component& forwarder);

}  // namespace vorn
