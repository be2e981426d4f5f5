/*
 * Scripts an activity's replies by method name: fixed values for device facts, functions for
 * logins, SDK calls and files. A login call returns nothing useful itself; its outcome arrives
 * later as a "BeCallFunc" message holding JSON. The file replies share one in-memory map, which
 * lives as long as a reply that captured it.
 */
#include "ext/native/demo_defaults.h"

#include <map>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "ext/native/player_class.h"

namespace ext::native {
namespace {

// Called as methods of their own, so the method name doubles as the provider in the reply.
constexpr const char* kDirectLogins[] = {"login",        "fbLogin",    "googleLogin",
                                         "lineLogin",    "twitterLogin", "vkLogin",
                                         "amazonLogin",  "yandexLogin", "epicLogin"};
// These arrive as the first argument of "kilnCallSdk", not as method names.
constexpr const char* kSdkLogins[] = {"gpgLogin", "gpgLoginNew", "tpLoginNew"};

// Shared storage of the demo phone, kept in memory.
struct SharedStorage {
  std::mutex mutex;  // guards files
  std::map<std::string, std::string> files;
};

// The index counts from 0 but the error from 1: a missing args[0] reads "argument 1 must be a
// string". The reference points into `call`, so it must not outlive the record.
const std::string& StringArg(const CallRecord& call, size_t i) {
  if (i >= call.args.size() || !std::holds_alternative<std::string>(call.args[i]))
    throw NativeError(call.method + ": argument " + std::to_string(i + 1) + " must be a string");
  return std::get<std::string>(call.args[i]);
}

// The reply the login screen waits for: a shared reply with "opCode" 1.
std::string LoginReply(const DemoDefaults& d, const std::string& provider) {
  nlohmann::ordered_json reply;
  reply["opCode"] = 1;
  reply["status"] = 1;
  reply["tp"] = provider;
  reply["userId"] = d.user_id;
  reply["userName"] = d.user_name;
  return reply.dump();
}

}  // namespace

void InstallDemoDefaults(kiln::Engine& engine, const DemoDefaults& defaults) {
  std::shared_ptr<Activity> activity = PlayerClass::Of(engine).currentActivity();
  if (!activity) {
    activity = std::make_shared<Activity>(engine, std::string(kBridgeObject));
    PlayerClass::Of(engine).set_currentActivity(activity);
  }
  Activity& a = *activity;
  // The replies run long after this function returns, when `defaults` may be gone, so each lambda
  // captures a copy.
  const DemoDefaults d = defaults;

  a.Reply("getDeviceID", d.device_id);
  a.Reply("getLang", d.language);
  a.Reply("getDeviceType", d.device_type);
  a.Reply("getVPNInfo", std::string{});
  a.Reply("isPad", false);
  a.Reply("androidOSVersion", d.os_version);
  // The boxed type matters: this is an Int64 reply, so a call asking for Int32 fails.
  a.Reply("getDiskFreeSize", d.disk_free_bytes);
  a.Reply("getKeyboardHeight", int32_t{0});
  a.Reply("isNotificationEnabled", true);
  a.Reply("popLocalIntentMsg", std::string{});
  a.Reply("getScreenShot", Bytes{});

  for (const char* method : kDirectLogins) {
    a.ReplyWith(method, [d](const CallRecord& call, Activity& self) -> Result {
      self.SendMessage("BeCallFunc", LoginReply(d, call.method));
      return std::monostate{};
    });
  }
  a.ReplyWith("kilnCallSdk", [d](const CallRecord& call, Activity& self) -> Result {
    const std::string& method = StringArg(call, 0);
    for (const char* login : kSdkLogins)
      if (method == login) self.SendMessage("BeCallFunc", LoginReply(d, method));
    // A method outside the list still succeeds, but sends no message.
    return std::monostate{};
  });
  a.ReplyWith("getSdkResult", [d](const CallRecord& call, Activity&) -> Result {
    if (StringArg(call, 0) == "devideGroups") return d.device_group;
    return std::string{};
  });

  // Installing again starts with an empty map.
  auto storage = std::make_shared<SharedStorage>();
  a.ReplyWith("readSdcardFile", [storage](const CallRecord& call, Activity&) -> Result {
    std::lock_guard lock(storage->mutex);
    auto it = storage->files.find(StringArg(call, 0));
    // A missing file reads the same as an empty one.
    return it == storage->files.end() ? std::string{} : it->second;
  });
  a.ReplyWith("writeSdcardFile", [storage](const CallRecord& call, Activity&) -> Result {
    std::lock_guard lock(storage->mutex);
    // The right side is evaluated first, so a bad second argument throws before an entry is
    // created.
    storage->files[StringArg(call, 0)] = StringArg(call, 1);
    return true;
  });
  a.ReplyWith("deleteSdcardFile", [storage](const CallRecord& call, Activity&) -> Result {
    std::lock_guard lock(storage->mutex);
    return storage->files.erase(StringArg(call, 0)) > 0;
  });
}

}  // namespace ext::native
