#pragma once
// The bridge's operations as data: one row per operation (and overload)
// with its parameters, what it returns, and how it reaches the native
// layer: a direct call with its arguments in the native order, the generic
// `kilnCallSdk` or result `getSdkResult` channel with a built parameter
// text, a constant, nothing, or a small handler of its own.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ext/native/native_value.h"

namespace vorn {

class VornSDK;

// Arguments of an operation, in the order of ParamKind.
using OpArg = std::variant<std::string, int32_t, bool, double, float, int64_t>;
using OpArgs = std::vector<OpArg>;
using OpResult = ext::native::Result;
using OpResultType = ext::native::ResultType;

enum class ParamKind { String, Int, Bool, Double, Float, Long };

struct Operation {
  enum class Via { Direct, CallSdk, SdkResult, Constant, None, Handler };
  using ParamText = std::function<std::string(const OpArgs& args)>;
  using Handler = std::function<OpResult(VornSDK& sdk, const OpArgs& args)>;

  std::string_view name;
  std::vector<ParamKind> params;
  OpResultType result = OpResultType::Void;
  Via via = Via::None;
  // Direct: the native method; CallSdk/SdkResult: the method name passed.
  std::string_view native;
  // Direct: indexes of `params` in the order the native method takes them.
  std::vector<size_t> pass;
  ParamText param_text;  // CallSdk/SdkResult
  OpResult constant;     // Constant
  Handler handler;       // Handler
  bool script = true;    // offered to scripts
};

// Every operation, overloads as separate rows.
std::span<const Operation> SdkOperations();
// The row of `name` taking `arg_count` arguments, or null.
const Operation* FindSdkOperation(std::string_view name, size_t arg_count);

// `arg` as `kind`: exact kinds, and numbers widened or narrowed where no
// value is lost. Throws std::invalid_argument otherwise.
OpArg ConvertArg(const OpArg& arg, ParamKind kind, std::string_view op, size_t index);
std::string_view NameOf(ParamKind kind);

}  // namespace vorn
