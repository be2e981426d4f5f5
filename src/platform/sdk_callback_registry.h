#pragma once
// Where the bridge's replies go: the shared multicast callback (every reply
// of `BeCallFunc`/`ChatCallFunc`) and the registry keyed by the reply's
// "opCode" (`BeCallFunc2`). Main thread only.
//
// Dispatch runs on a snapshot: callbacks added meanwhile wait for the next
// reply, callbacks removed meanwhile are not called any more. A callback
// that throws is logged and the others still run.

#include <cstdint>
#include <string>
#include <vector>

#include "kiln/object.h"
#include "platform/sdk_callback.h"

namespace vorn {

class SdkMulticast {
 public:
  // Called after those added before it.
  void Add(SdkCallback callback);
  // Removes the latest equal callback; false when none was there.
  bool Remove(const SdkCallback& callback);
  // Replaces the whole list (an empty callback clears it).
  void Set(SdkCallback callback);
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

  void Invoke(const std::string& json);

 private:
  struct Entry {
    uint64_t serial;
    SdkCallback callback;
  };
  std::vector<Entry> entries_;
  uint64_t next_serial_ = 1;
};

// A registration in the opCode registry; None is never handed out.
enum class SdkCallbackToken : uint64_t { None = 0 };

class SdkCallbackRegistry {
 public:
  // The script form: one entry per opCode, replacing the one stored there.
  // Entries survive the replies they receive.
  SdkCallbackToken Add(int32_t op_code, SdkCallback callback);
  // For callers inside the system that share fixed opCodes: the entry lives
  // beside every other one under the opCode, is never replaced by Add, and
  // goes only by its token. Joining again with an equal callback under the
  // same opCode gives back the existing token. Once `owner` is destroyed,
  // its replies are dropped and the entry removed.
  SdkCallbackToken Join(int32_t op_code, SdkCallback callback, kiln::Ref<kiln::Object> owner = {});

  // Removes the script entry under `op_code`; joined entries stay.
  bool Remove(int32_t op_code);
  // Removes only that registration; false when it is already gone.
  bool Remove(SdkCallbackToken token);
  void Clear() { entries_.clear(); }

  bool Contains(int32_t op_code) const;
  size_t size() const { return entries_.size(); }

  // Calls every live entry under `op_code`, in the order registered.
  // Returns how many were called.
  int Dispatch(int32_t op_code, const std::string& json);

 private:
  struct Entry {
    SdkCallbackToken token;
    int32_t op_code;
    bool joined;
    bool has_owner;
    kiln::Ref<kiln::Object> owner;
    SdkCallback callback;
  };
  bool OwnerGone(const Entry& e) const { return e.has_owner && !e.owner; }
  std::vector<Entry> entries_;
  uint64_t next_token_ = 1;
};

}  // namespace vorn
