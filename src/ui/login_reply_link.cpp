/*
 * Filters the bridge's callbacks down to the one login reply its screen is waiting for, stores
 * that reply and tells the screen. Attach must come before LoginStarted, which otherwise does
 * nothing. The bridge's callback holds the shared state only weakly, so dropping the link ends
 * delivery.
 */
#include "ui/login_reply_link.h"

#include "core/json_utils.h"
#include "core/vorn_log.h"
#include "kiln/player_prefs.h"
#include "platform/vorn_sdk.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "UILogin";

bool IsLoginReply(const std::string& json) {
  const std::optional<JsonUtils::Node> doc = JsonUtils::Decode(json);
  if (!doc || !doc->is_object()) return false;
  auto it = doc->find("opCode");
  // The type test comes before the read, so an opCode of "1" as text or 1.0 is not a login reply.
  return it != doc->end() && it->is_number_integer() && it->get<int64_t>() == LoginReplyLink::kLoginOpCode;
}

}  // namespace

struct LoginReplyLink::State {
  kiln::PlayerPrefs* prefs = nullptr;
  Accepted accepted;
  bool pending = false;

  void OnReply(const std::string& json) {
    if (!IsLoginReply(json)) return;
    if (!pending) {
      // The text itself carries the account's token: never into the log.
      VornLog::Warning(kTag, "a login reply came with no login pending; ignored");
      return;
    }
    // Cleared before the callback runs, so that a login started inside it stays pending. A second
    // reply to the same login is ignored.
    pending = false;
    prefs->SetString(kLoginInfoKey, json);
    if (accepted) accepted();
  }
};

LoginReplyLink::LoginReplyLink() = default;

LoginReplyLink::~LoginReplyLink() { Detach(); }

void LoginReplyLink::Attach(VornSDK& sdk, kiln::PlayerPrefs& prefs, Accepted accepted) {
  if (attached()) return;
  Detach();  // a link whose bridge died starts anew
  state_ = std::make_shared<State>();
  state_->prefs = &prefs;
  state_->accepted = std::move(accepted);
  // A strong capture would keep the state alive for as long as the bridge kept its callback.
  std::weak_ptr<State> weak = state_;
  callback_ = SdkCallback([weak](const std::string& json) {
    // Held for the call: the screen may close, and drop this link, inside it.
    if (std::shared_ptr<State> state = weak.lock()) state->OnReply(json);
  });
  sdk_ = &sdk;
  sdk.AddSdkCallBack(callback_);
}

void LoginReplyLink::Detach() {
  // The bridge may already be gone, in which case there is nothing to unregister.
  if (VornSDK* sdk = sdk_.get()) sdk->DeleteSdkCallBack(callback_);
  sdk_.reset();
  callback_ = {};
  state_.reset();
}

void LoginReplyLink::LoginStarted() {
  if (state_) state_->pending = true;
}

bool LoginReplyLink::attached() const { return state_ && sdk_; }

bool LoginReplyLink::pending() const { return state_ && state_->pending; }

}  // namespace vorn
