#pragma once
// VornSDK.SdkCallback: a callback taking the JSON text that the native
// layer sent. Two callbacks are equal when they have the same identity, so
// one made again from the same script function can remove the first.

#include <functional>
#include <memory>
#include <string>

namespace vorn {

class SdkCallback {
 public:
  using Fn = std::function<void(const std::string& json)>;

  SdkCallback() = default;
  // A callback with an identity of its own.
  SdkCallback(Fn fn);  // NOLINT: implicit, as lambdas pass where callbacks are asked
  // A callback whose identity its maker chooses (the script function it wraps).
  SdkCallback(Fn fn, const void* identity);

  explicit operator bool() const { return fn_ && *fn_; }
  void operator()(const std::string& json) const;
  bool operator==(const SdkCallback& other) const {
    return fn_ && other.fn_ && identity_ == other.identity_;
  }
  const void* identity() const { return identity_; }

 private:
  std::shared_ptr<const Fn> fn_;
  const void* identity_ = nullptr;
};

}  // namespace vorn
