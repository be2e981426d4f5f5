#pragma once
// Script API of the resource cache and the resource manager: the classes
// "ResCache" and "ResManager", the loader handle "AbstractLoader" that load
// callbacks receive, and the callback constructors.

namespace lbind {
class State;
}

namespace vorn {

void RegisterResCache(lbind::State& state);
void RegisterResManager(lbind::State& state);

}  // namespace vorn
