#pragma once
// A weak, O(1) handle on a State. Every reference, delegate and wait made
// from a state holds one; once the state is closed the handle reads as dead
// and nothing made from it touches Lua again. Main thread only.

#include <cstdint>
#include <memory>

struct lua_State;

namespace lbind {

class State;

namespace detail {
// Outlives the State while any handle holds it; `L` is null once closed.
struct StateCore {
  lua_State* L = nullptr;
  State* owner = nullptr;
  uint64_t generation = 0;  // distinct for every State made in this process
  int traceback_ref = -1;   // registry slot of the protected calls' message handler
};
}  // namespace detail

class StateHandle {
 public:
  StateHandle() = default;
  explicit StateHandle(std::shared_ptr<detail::StateCore> core) : core_(std::move(core)) {}

  bool alive() const { return core_ && core_->L != nullptr; }
  explicit operator bool() const { return alive(); }
  // The main Lua thread, or null once closed.
  lua_State* lua() const { return core_ ? core_->L : nullptr; }
  // The owning State, or null once closed.
  State* state() const { return alive() ? core_->owner : nullptr; }
  uint64_t generation() const { return core_ ? core_->generation : 0; }
  // Same state (a closed one stays equal to itself, never to a new one).
  bool operator==(const StateHandle& other) const { return core_ == other.core_; }
  detail::StateCore* core() const { return core_.get(); }

 private:
  std::shared_ptr<detail::StateCore> core_;
};

}  // namespace lbind
