// Click records, the crash-reporter wrappers, the game-log upload and the
// script-visible fields.

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <fmt/format.h>

#include "core/service_registry.h"
#include "core/vorn_def.h"
#include "core/vorn_fallwatch.h"
#include "core/vorn_log.h"
#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "ext/crash/crash_reporter.h"
#include "kiln/engine.h"
#include "lbind/value.h"

namespace vorn {
namespace {

using vorn_utils_detail::Bridge;
using vorn_utils_detail::CurrentEngine;
using vorn_utils_detail::kTag;
using vorn_utils_detail::State;

constexpr std::string_view kBigDataRecord = "__G__BIGDATA_RECORD__";

// Null until the crash reporter counts as initialised, which turns the SetFallwatch wrappers into
// no-ops before then.
ext::crash::CrashReporter* ReadyReporter() {
  if (!VornUtils::CrashReporterInited()) return nullptr;
  return &ext::crash::CrashReporter::Of(CurrentEngine());
}

// One run of the ping-then-upload routine: the tokens it holds on the
// bridge, given back as soon as each reply arrives.
struct UploadRun {
  std::string player_id;
  std::string log_path;
  VornUtils::UploadDone done;
  // Both tokens stay 0 until the starting call has returned without its reply having come.
  BridgeCalls::ReplyToken ping = 0;
  BridgeCalls::ReplyToken upload = 0;
  // These two flags make each reply count once; repeated replies are dropped.
  bool pinged = false;
  bool uploaded = false;
};

// The flag is set before `done` runs, so a reply that arrives again during the callback is
// ignored. If the reply comes while the upload call is still on the stack, `upload` is still 0
// here and OnPingReply gives back the real token afterwards.
void OnUploadReply(const std::shared_ptr<UploadRun>& run, const std::string& json) {
  if (run->uploaded) return;
  run->uploaded = true;
  Bridge().RemoveSdkCallback(run->upload);
  if (run->done) run->done(json);
}

// The content of the ping reply is not used; its arrival is what starts the upload.
void OnPingReply(const std::shared_ptr<UploadRun>& run) {
  if (run->pinged) return;
  run->pinged = true;
  Bridge().RemoveSdkCallback(run->ping);
  // Readiness is tested again because time may have passed since the ping was sent. When the
  // bridge is not ready the run ends here, and `done` is not called.
  if (!Bridge().Ready()) return;
  // The reply may arrive while the call is still on the stack, so the
  // token is kept only when the reply has not come yet.
  const BridgeCalls::ReplyToken token =
      Bridge().UpLoadGameLogFile2(VornUtils::kUploadOpCode, run->player_id, run->log_path,
                                  [run](const std::string& json) { OnUploadReply(run, json); });
  if (!run->uploaded) run->upload = token;
  else Bridge().RemoveSdkCallback(token);
}

}  // namespace

void VornUtils::BigDataRecord(const kiln::GameObject* obj, int32_t type, int32_t actType,
                              std::string_view other) {
  // With the filter switch off, which is its default, no record reaches the Lua host. The path
  // sent is the one GetFullPath builds, with the object's own name first.
  if (!obj || !FilterButtonBD()) return;
  ServiceRegistry::Instance().luaHost().CallFunction(
      kBigDataRecord, {lbind::Value(GetFullPath(obj)), lbind::Value(type), lbind::Value(actType), lbind::Value(other)});
}

void VornUtils::SetFallwatchPlayerID(std::string_view playerID) {
  if (auto* reporter = ReadyReporter()) reporter->SetUserId(std::string(playerID));
}
void VornUtils::SetFallwatchCustomKey(std::string_view key, std::string_view value) {
  if (auto* reporter = ReadyReporter()) reporter->SetCustomKey(std::string(key), std::string(value));
}
void VornUtils::SetFallwatchLog(std::string_view message) {
  if (auto* reporter = ReadyReporter()) reporter->Log(std::string(message));
}
// Only the text from what() is passed on, not the exception's type.
void VornUtils::SetFallwatchLogException(const std::exception& e) {
  if (auto* reporter = ReadyReporter()) reporter->RecordException(e.what());
}
void VornUtils::SetFallwatchLogException(std::string_view text) {
  if (auto* reporter = ReadyReporter()) reporter->RecordException(std::string(text));
}

// Checks the bridge and the log path first, then sends a ping whose reply triggers the upload.
// False means nothing was sent and the callback will not run.
bool VornUtils::UploadGameLogFile2(const std::string& urls, bool inGame, const std::string& playerID,
                                   const std::string& logPath, UploadDone callback) {
  if (!Bridge().Ready()) {
    VornLog::Error(kTag, "UploadGameLogFile2: no platform bridge, the log is not uploaded");
    return false;
  }
  // Resolved before the ping, so a rejected path costs no bridge call. The resolved path, not the
  // caller's string, is what gets uploaded.
  kiln::Expected<std::string> log = VornDef::LogFileInLogFolder(logPath);
  if (!log) {
    VornLog::Error(kTag, fmt::format("UploadGameLogFile2: {}; the log is not uploaded", log.error()));
    return false;
  }
  // Shared by the reply lambdas, which keep the run alive after this function has returned.
  auto run = std::make_shared<UploadRun>();
  run->player_id = playerID;
  run->log_path = std::move(*log);
  run->done = std::move(callback);
  const BridgeCalls::ReplyToken token =
      Bridge().GetPingRes2(kPingOpCode, urls, inGame, [run](const std::string&) { OnPingReply(run); });
  // The same rule as for the upload token: if the ping was answered during the call, the token is
  // given back at once instead of stored.
  if (!run->pinged) run->ping = token;
  else Bridge().RemoveSdkCallback(token);
  // True says the ping was handed to the bridge; the outcome of the upload comes through the
  // callback.
  return true;
}

// A second call for the same path replaces the earlier hash.
void VornUtils::AddLocalResMd5(std::string_view path, std::string_view md5) {
  State().local_res_md5[std::string(path)] = std::string(md5);
}

std::optional<std::string> VornUtils::LocalResMd5(std::string_view path) {
  const auto& map = State().local_res_md5;
  // The map's std::less<> comparator lets a string_view be looked up without building a
  // std::string.
  auto it = map.find(path);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

// A value set through SetCrashReporterInited wins over the reporter's own flag, even when it is
// false. The engine is tested first because State() lives on the current engine; without one, the
// reporter's flag decides.
bool VornUtils::CrashReporterInited() {
  if (kiln::Engine::Current()) {
    if (const auto& set = State().crash_reporter_inited) return *set;
  }
  return VornFallwatch::CrashReporterInited();
}
// Once set, the override holds for this engine; this setter cannot clear it back to the reporter's
// flag.
void VornUtils::SetCrashReporterInited(bool inited) { State().crash_reporter_inited = inited; }
bool VornUtils::FilterButtonBD() { return State().filter_button_bd; }
void VornUtils::SetFilterButtonBD(bool on) { State().filter_button_bd = on; }
std::string VornUtils::DeviceInfo() { return State().device_info; }
void VornUtils::SetDeviceInfo(std::string info) { State().device_info = std::move(info); }

}  // namespace vorn
