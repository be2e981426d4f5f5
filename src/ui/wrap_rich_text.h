#pragma once
// Script API of the rich-text view `QUARLHTML` (its pools, metrics and
// settings, the shared ones as statics) and its host `QUARLDemo` (set-up,
// clock update, the view, and the link-click callback as a Lua function).

namespace lbind {
class State;
}

namespace vorn {

void RegisterRichText(lbind::State& state);

}  // namespace vorn
