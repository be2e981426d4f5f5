#pragma once
// The script APIs of every layer: each layer adds its glue's registration
// from its own wiring, and the Lua host registers them all into each new
// Lua state, in the order they were first added. One list per engine
// (Instance()). Main thread.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lbind {
class State;
}

namespace vorn {

class ScriptApis {
 public:
  using Register = std::function<void(lbind::State& state)>;

  static ScriptApis& Instance();

  // A second call with the same name replaces the first, keeping its place;
  // an empty one is skipped.
  void Add(std::string_view name, Register api);
  void RegisterInto(lbind::State& state) const;

 private:
  std::vector<std::pair<std::string, Register>> apis_;
};

}  // namespace vorn
