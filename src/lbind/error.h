#pragma once
// Errors crossing the boundary between C++ and Lua.
//
// Lua -> C++: a Lua error met by a call from C++ goes to the state's error
// handler (message and traceback); the handler decides, for that one call,
// whether the caller also gets it back as a thrown ScriptError.
// C++ -> Lua: any exception escaping a bound function becomes a Lua error
// with its what() text; it never unwinds through Lua frames.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lbind {

// A Lua error handed back to C++.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(std::string message, std::string traceback)
      : std::runtime_error(message), message_(std::move(message)), traceback_(std::move(traceback)) {}
  const std::string& message() const { return message_; }
  const std::string& traceback() const { return traceback_; }

 private:
  std::string message_;
  std::string traceback_;
};

// A bad argument from Lua; reaches the script as
// "bad argument #N to 'name' (detail)". `index` counts from 1 like Lua's.
class ArgError : public std::runtime_error {
 public:
  ArgError(int index, std::string detail) : std::runtime_error(detail), index_(index) {}
  int index() const { return index_; }

 private:
  int index_;
};

// What the error handler wants done with one failed call.
enum class ErrorAction {
  Report = 0,  // the call returns its failure value; nothing is thrown
  Raise = 1,   // the caller also gets a ScriptError
};

struct ErrorEvent {
  std::string_view message;
  std::string_view traceback;
  // What the caller asked for this call (FunctionRef::Raising() asks Raise).
  ErrorAction requested = ErrorAction::Report;
};

// Runs on the main thread for every Lua error of a call made from C++.
// A Lua error raised while the handler runs is not handed to it again: it is
// logged, and the outer call goes on with the requested action.
using ErrorHandler = std::function<ErrorAction(const ErrorEvent&)>;

// Where the layer's own warnings go ("function 'x' not found", ...).
using LogSink = std::function<void(std::string_view line)>;

}  // namespace lbind
