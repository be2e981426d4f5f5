/*
 * Builds a Lua table from each start or finish record and passes it to the statistics method. Both
 * entry points look up the statistics table first and return quietly when it is missing; then they
 * fill the shared keys, add their own and send the table.
 */
#include "res/download_counter.h"

#include <fmt/format.h>

#include "lbind/lbind.h"
#include "script/lua_manager.h"

namespace vorn {
namespace {

// 0001-01-01 00:00 UTC, in milliseconds from 1970.
constexpr int64_t kZeroDateMilliseconds = -62135596800000;

// The statistics table, or an empty reference when there is none.
lbind::TableRef StatisticsTable() {
  // Host, state or table may each be absent; callers test the returned reference before using
  // anything else.
  LuaManager* host = LuaManager::Instance();
  lbind::State* state = host ? host->GetLuaState() : nullptr;
  if (!state) return {};
  return state->GetTable(DownloadCounter::kTablePath);
}

void SetCommonKeys(const lbind::TableRef& record, const DownloadCounterInfo& info) {
  record.Set("action", info.action);
  record.Set("time", info.time);
  record.Set("versionmajoy", info.versionMajor);  // the scripts read this spelling
  record.Set("versionminor", info.versionMinor);
  record.Set("filename", info.fileName);
  record.Set("md5", info.md5);
  record.Set("filesize", info.fileSize);
  record.Set("url", info.url);
}

void Send(const lbind::TableRef& table, const lbind::TableRef& record) {
  table.CallMethod(DownloadCounter::kFunction, record);
}

}  // namespace

void DownloadCounter::AddStartCounterInfo(const std::string&, const DownloadCounterInfo& info) {
  lbind::TableRef table = StatisticsTable();
  if (!table) return;
  // Instance() and GetLuaState() need no test here: a non-empty table reference means both were
  // found just above.
  lbind::TableRef record = LuaManager::Instance()->GetLuaState()->NewTable();
  SetCommonKeys(record, info);
  record.Set("starttimestamp", info.startTimeStamp);
  Send(table, record);
}

void DownloadCounter::AddCounterInfo(const std::string&, const DownloadCounterInfo& info) {
  lbind::TableRef table = StatisticsTable();
  if (!table) return;
  lbind::TableRef record = LuaManager::Instance()->GetLuaState()->NewTable();
  SetCommonKeys(record, info);
  // A start record has none of these four keys, and this one doesn't carry starttimestamp.
  record.Set("issuccess", info.isSuccess);
  record.Set("errormsg", info.errorMsg);
  record.Set("realstarttimestamp", info.realStartTimeStamp);
  record.Set("endtimestamp", info.endTimeStamp);
  Send(table, record);
}

// A moment 1.5 s after the epoch gives "1500"; fractions of a millisecond are cut off, not
// rounded.
std::string DownloadCounter::TimeStamp(std::chrono::system_clock::time_point when) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  return fmt::format("{}", static_cast<int64_t>(ms));
}

std::string DownloadCounter::ZeroDateTimeStamp() { return fmt::format("{}", kZeroDateMilliseconds); }

}  // namespace vorn
