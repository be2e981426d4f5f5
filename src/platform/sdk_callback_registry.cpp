/*
 * Keeps callbacks and calls them with JSON text, even when a callback adds or removes entries
 * during the call. SdkMulticast is a plain ordered list, while SdkCallbackRegistry files entries
 * under an op code: one exclusive entry made by Add, and joined entries that stand side by side
 * and may be tied to an owner. Both call from a snapshot and check before each call that the entry
 * is still registered.
 */
#include "platform/sdk_callback_registry.h"

#include <algorithm>
#include <exception>

#include "core/vorn_log.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "VornSDK";

// One failing callback is logged and the next ones still run. This covers exceptions derived from
// std::exception; others pass through to the caller.
void CallGuarded(const SdkCallback& callback, const std::string& json) {
  try {
    callback(json);
  } catch (const std::exception& e) {
    VornLog::Error(kTag, "sdk callback failed: {0}", e.what());
  }
}

}  // namespace

// --- SdkMulticast ---------------------------------------------------------------

void SdkMulticast::Add(SdkCallback callback) {
  if (!callback) return;
  entries_.push_back({next_serial_++, std::move(callback)});
}

bool SdkMulticast::Remove(const SdkCallback& callback) {
  // Searches from the back, so of several equal callbacks the one added last goes.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->callback == callback) {
      // base() of a reverse iterator points one past its element, hence the step by one before
      // converting.
      entries_.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

void SdkMulticast::Set(SdkCallback callback) {
  entries_.clear();
  Add(std::move(callback));
}

void SdkMulticast::Invoke(const std::string& json) {
  // A callback added during the loop waits for the next Invoke, and one removed meanwhile is
  // skipped. Serials are compared because the same callback may be listed twice.
  const std::vector<Entry> snapshot = entries_;
  for (const Entry& e : snapshot) {
    const bool still_there = std::any_of(entries_.begin(), entries_.end(),
                                         [&](const Entry& x) { return x.serial == e.serial; });
    if (still_there) CallGuarded(e.callback, json);
  }
}

// --- SdkCallbackRegistry ----------------------------------------------------------

SdkCallbackToken SdkCallbackRegistry::Add(int32_t op_code, SdkCallback callback) {
  // The new callback replaces the op code's exclusive entry, and an empty one merely removes it.
  // Joined entries stay.
  Remove(op_code);
  if (!callback) return SdkCallbackToken::None;
  const SdkCallbackToken token{next_token_++};
  entries_.push_back({token, op_code, false, false, {}, std::move(callback)});
  return token;
}

SdkCallbackToken SdkCallbackRegistry::Join(int32_t op_code, SdkCallback callback,
                                           kiln::Ref<kiln::Object> owner) {
  if (!callback) return SdkCallbackToken::None;
  // Read before `owner` is moved into the entry; it keeps apart entries that never had an owner
  // and those that had one.
  const bool has_owner = owner != nullptr;
  for (const Entry& e : entries_) {
    // Joining twice with the same op code, callback and owner yields the first token again, so the
    // callback runs once per dispatch.
    if (e.joined && e.op_code == op_code && e.callback == callback && !OwnerGone(e) &&
        e.owner == owner)
      return e.token;
  }
  const SdkCallbackToken token{next_token_++};
  entries_.push_back({token, op_code, true, has_owner, std::move(owner), std::move(callback)});
  return token;
}

bool SdkCallbackRegistry::Remove(int32_t op_code) {
  return std::erase_if(entries_, [&](const Entry& e) { return !e.joined && e.op_code == op_code; }) > 0;
}

bool SdkCallbackRegistry::Remove(SdkCallbackToken token) {
  if (token == SdkCallbackToken::None) return false;
  return std::erase_if(entries_, [&](const Entry& e) { return e.token == token; }) > 0;
}

bool SdkCallbackRegistry::Contains(int32_t op_code) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.op_code == op_code && !OwnerGone(e); });
}

int SdkCallbackRegistry::Dispatch(int32_t op_code, const std::string& json) {
  std::erase_if(entries_, [this](const Entry& e) { return OwnerGone(e); });
  // Tokens are kept rather than iterators, which a callback changing entries_ would invalidate. If
  // tokens 1, 2 and 3 match and the first callback removes 2, then 1 and 3 run and the result is
  // 2.
  std::vector<std::pair<SdkCallbackToken, SdkCallback>> snapshot;
  for (const Entry& e : entries_)
    if (e.op_code == op_code) snapshot.emplace_back(e.token, e.callback);
  int called = 0;
  for (const auto& [token, callback] : snapshot) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.token == token; });
    if (it == entries_.end() || OwnerGone(*it)) continue;
    CallGuarded(callback, json);
    // Callbacks whose exception was logged count as called too.
    ++called;
  }
  return called;
}

}  // namespace vorn
