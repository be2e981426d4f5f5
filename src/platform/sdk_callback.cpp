/*
 * Copies of a callback share one immutable function and its identity, and calling an empty
 * callback does nothing.
 */
#include "platform/sdk_callback.h"

namespace vorn {

// fn_ is declared before identity_, so it is already set when its address is taken here.
SdkCallback::SdkCallback(Fn fn) : fn_(std::make_shared<const Fn>(std::move(fn))), identity_(fn_.get()) {}

SdkCallback::SdkCallback(Fn fn, const void* identity)
    : fn_(std::make_shared<const Fn>(std::move(fn))), identity_(identity ? identity : fn_.get()) {}

void SdkCallback::operator()(const std::string& json) const {
  if (*this) (*fn_)(json);
}

}  // namespace vorn
