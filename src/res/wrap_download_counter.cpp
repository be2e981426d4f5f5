/*
 * Gives scripts the download statistics: a record class they can fill in and two functions that
 * send it. The wrappers turn the script's shared pointer into the reference DownloadCounter takes,
 * and raise an error when there is no record.
 */
#include "res/wrap_download_counter.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "lbind/lbind.h"
#include "res/download_counter.h"

namespace vorn {
namespace {

using Info = std::shared_ptr<DownloadCounterInfo>;

// `what` names the script function in the error, as in "DownloadCounter.AddCounterInfo: no
// record". The reference returned is good only while a shared pointer keeps the record.
const DownloadCounterInfo& Checked(const Info& info, const char* what) {
  if (!info) throw std::invalid_argument(std::string("DownloadCounter.") + what + ": no record");
  return *info;
}

void AddStartCounterInfo(std::string name, Info info) {
  // `info` is held by value, so the record lives until the call returns.
  DownloadCounter::AddStartCounterInfo(name, Checked(info, "AddStartCounterInfo"));
}

void AddCounterInfo(std::string name, Info info) {
  DownloadCounter::AddCounterInfo(name, Checked(info, "AddCounterInfo"));
}

}  // namespace

void RegisterDownloadCounter(lbind::State& state) {
  using I = DownloadCounterInfo;
  lbind::Module global = state.Global();
  global.Class<I>("DownloadCounterInfo")
      .Constructor<>()
      .Field<&I::time>("time")
      .Field<&I::versionMajor>("versionMajor")
      .Field<&I::versionMinor>("versionMinor")
      .Field<&I::fileName>("fileName")
      .Field<&I::startTimeStamp>("startTimeStamp")
      .Field<&I::realStartTimeStamp>("realStartTimeStamp")
      .Field<&I::endTimeStamp>("endTimeStamp")
      .Field<&I::md5>("md5")
      .Field<&I::url>("url")
      .Field<&I::fileSize>("fileSize")
      .Field<&I::errorMsg>("errorMsg")
      .Field<&I::isSuccess>("isSuccess")
      .Field<&I::action>("action");
  global.Class<DownloadCounter>("DownloadCounter")
      .Static<&AddStartCounterInfo>("AddStartCounterInfo")
      .Static<&AddCounterInfo>("AddCounterInfo");
}

}  // namespace vorn
