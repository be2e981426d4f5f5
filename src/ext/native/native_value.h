#pragma once
// The values that cross the engine's bridge to the platform's activity
// object: boxed arguments and typed results, as the phone's Java side has
// them.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace ext::native {

using Bytes = std::vector<uint8_t>;

// Argument kinds, in the order of `Arg`'s alternatives.
using Arg = std::variant<std::string, int32_t, bool, double, float>;
using Args = std::vector<Arg>;

enum class ResultType { Void, String, Bool, Int32, Int64, Bytes };
// Alternatives in the order of ResultType.
using Result = std::variant<std::monostate, std::string, bool, int32_t, int64_t, Bytes>;

// A failure raised by the native side (the Java exception of a real phone).
class NativeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One call as the native side received it.
struct CallRecord {
  std::string method;
  Args args;
  ResultType result = ResultType::Void;
  std::thread::id thread;
};

// The value a call of that result type gives when there is nothing to say.
Result EmptyResult(ResultType type);
ResultType TypeOf(const Result& result);
std::string_view NameOf(ResultType type);
std::string_view KindNameOf(const Arg& arg);

// Readable forms for logs and test failures: "hi" (string), 3, true, 1.5d, 1.5f.
std::string Describe(const Arg& arg);
std::string Describe(const Args& args);

}  // namespace ext::native
