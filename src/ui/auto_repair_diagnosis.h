#pragma once
// The auto-repair screen's exchange with the native layer: a network
// diagnosis (opCode 20) and, in the log form, one upload of the game's log
// file once the diagnosis answers (opCode 21). Its handlers join the
// bridge's callbacks by token beside other listeners of the same opCodes,
// and leave when the diagnosis stops or its owner dies, so a late reply
// reaches nothing. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kiln/expected.h"
#include "kiln/object.h"
#include "platform/sdk_callback_registry.h"

namespace vorn {

class VornSDK;

class AutoRepairDiagnosis {
 public:
  static constexpr int32_t kPingOpCode = 20;
  static constexpr int32_t kUploadOpCode = 21;
  using Finish = std::function<void(const std::string& reply)>;
  struct LogUpload {
    std::string playerID;
    std::string logPath;
  };

  AutoRepairDiagnosis();
  ~AutoRepairDiagnosis();
  AutoRepairDiagnosis(const AutoRepairDiagnosis&) = delete;
  AutoRepairDiagnosis& operator=(const AutoRepairDiagnosis&) = delete;

  // Asks for the diagnosis; a diagnosis already running is stopped first.
  // Without `upload` the diagnosis reply finishes; with it the reply starts
  // the upload (once, however often the diagnosis answers) and the upload's
  // reply finishes. `finish` runs at most once per Start.
  void Start(VornSDK& sdk, const std::string& urls, bool inGame, std::optional<LogUpload> upload,
             Finish finish, kiln::Ref<kiln::Object> owner = {});
  // Leaves the bridge's callbacks; later replies are dropped.
  void Stop();

  bool running() const { return state_ != nullptr; }
  bool uploadStarted() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace vorn
