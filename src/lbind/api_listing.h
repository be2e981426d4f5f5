#pragma once
// The script API as Markdown: every table, class and member registered into
// a state through registry.h, with each overload's Lua-facing argument and
// result types. Sections by path, members by name, overloads in the order
// calls try them; the same registrations give the same text byte for byte.

#include <string>

namespace lbind {

class State;

// One "## path" section per class and per table with members of its own.
// Throws std::logic_error on a closed state.
std::string ApiListing(State& state);

}  // namespace lbind
