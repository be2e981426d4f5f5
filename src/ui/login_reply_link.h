#pragma once
// The login screen's tie to the bridge's shared callbacks. While attached it
// listens for the reply of a login that its screen asked for: a reply whose
// "opCode" is the number 1 is taken only while such a login is pending, is
// stored whole under "__sdk_login_info__" for the scripts, and is never
// logged. One registration per link; it goes when the link detaches or dies,
// so a reply never reaches a closed screen. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "kiln/object.h"
#include "platform/sdk_callback.h"

namespace kiln {
class PlayerPrefs;
}

namespace vorn {

class VornSDK;

class LoginReplyLink {
 public:
  static constexpr int32_t kLoginOpCode = 1;
  static constexpr std::string_view kLoginInfoKey = "__sdk_login_info__";
  using Accepted = std::function<void()>;

  LoginReplyLink();
  ~LoginReplyLink();
  LoginReplyLink(const LoginReplyLink&) = delete;
  LoginReplyLink& operator=(const LoginReplyLink&) = delete;

  // Joins the bridge's shared callbacks; a second Attach while attached
  // changes nothing. `accepted` runs after a login reply was stored.
  void Attach(VornSDK& sdk, kiln::PlayerPrefs& prefs, Accepted accepted);
  void Detach();
  // The screen asked the bridge for a login; its reply may now be taken.
  void LoginStarted();

  bool attached() const;
  bool pending() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  kiln::Ref<VornSDK> sdk_;
  SdkCallback callback_;
};

}  // namespace vorn
