#pragma once
// The result of a call whose failure is expected (a missing file, a damaged
// package, a refused path): the value, or the reason in this system's words.
// Misuse still throws; I/O below this level reports std::error_code.
//
//   kiln::Expected<Package> Open(path);
//   if (!opened) log(opened.error());
//   return kiln::Failure{"entry \"a.png\" is truncated"};

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace kiln {

struct Failure {
  std::string reason;
};

// Reading the value of a failure is misuse.
class BadExpectedAccess : public std::logic_error {
 public:
  explicit BadExpectedAccess(const std::string& reason)
      : std::logic_error("value of a failed result read: " + reason) {}
};

template <class T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Expected(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { return Checked(), std::get<0>(state_); }
  const T& value() const& { return Checked(), std::get<0>(state_); }
  T&& value() && { return Checked(), std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The reason; empty for a value.
  const std::string& error() const {
    static const std::string none;
    return has_value() ? none : std::get<1>(state_).reason;
  }

 private:
  void Checked() const {
    if (!has_value()) throw BadExpectedAccess(std::get<1>(state_).reason);
  }
  std::variant<T, Failure> state_;
};

// Success with nothing to hand back, or the reason it failed.
template <>
class [[nodiscard]] Expected<void> {
 public:
  Expected() = default;
  Expected(Failure failure) : failure_(std::move(failure)), failed_(true) {}

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  const std::string& error() const { return failure_.reason; }

 private:
  Failure failure_;
  bool failed_ = false;
};

}  // namespace kiln
