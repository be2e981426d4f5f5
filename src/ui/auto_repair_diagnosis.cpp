#include "ui/auto_repair_diagnosis.h"

#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "platform/vorn_sdk.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "UIAutoRepair";

}  // namespace

struct AutoRepairDiagnosis::State {
  kiln::Ref<VornSDK> sdk;
  kiln::Ref<kiln::Object> owner;
  std::optional<LogUpload> upload;
  Finish finish;
  SdkCallback upload_handler;  // one per Start, so a second upload would join as the same entry
  SdkCallbackToken ping_token = SdkCallbackToken::None;
  SdkCallbackToken upload_token = SdkCallbackToken::None;
  bool upload_started = false;
  bool finished = false;
  bool stopped = false;

  // The native layer may answer inside a call, and that answer stop us.
  void Keep(SdkCallbackToken token, SdkCallbackToken& into) {
    if (!stopped) into = token;
    else if (VornSDK* bridge = sdk.get()) bridge->RemoveSdkCallback(token);
  }

  void Finished(const std::string& reply) {
    if (finished) return;
    finished = true;
    // Moved out first: the finish may close the screen that owns this state.
    Finish done = std::move(finish);
    if (done) done(reply);
  }

  void OnPing(const std::string& reply) {
    if (!upload) {
      Finished(reply);
      return;
    }
    if (upload_started || finished) return;
    upload_started = true;
    kiln::Expected<std::string> path = VornDef::LogFileInLogFolder(upload->logPath);
    VornSDK* bridge = sdk.get();
    if (!path || !bridge) {
      VornLog::Error(kTag, "the log file is not uploaded: {0}", path ? "no platform bridge" : path.error());
      Finished("");
      return;
    }
    Keep(bridge->UpLoadGameLogFile2(kUploadOpCode, upload->playerID, *path, upload_handler, owner), upload_token);
  }
};

AutoRepairDiagnosis::AutoRepairDiagnosis() = default;

AutoRepairDiagnosis::~AutoRepairDiagnosis() { Stop(); }

void AutoRepairDiagnosis::Start(VornSDK& sdk, const std::string& urls, bool inGame,
                                std::optional<LogUpload> upload, Finish finish, kiln::Ref<kiln::Object> owner) {
  Stop();
  auto state = std::make_shared<State>();
  state->sdk = &sdk;
  state->owner = owner;
  state->upload = std::move(upload);
  state->finish = std::move(finish);
  std::weak_ptr<State> weak = state;
  state->upload_handler = SdkCallback([weak](const std::string& reply) {
    if (std::shared_ptr<State> s = weak.lock()) s->Finished(reply);
  });
  state_ = state;
  const SdkCallbackToken token = sdk.GetPingRes2(
      kPingOpCode, urls, inGame,
      SdkCallback([weak](const std::string& reply) {
        if (std::shared_ptr<State> s = weak.lock()) s->OnPing(reply);
      }),
      std::move(owner));
  state->Keep(token, state->ping_token);
}

void AutoRepairDiagnosis::Stop() {
  std::shared_ptr<State> state = std::move(state_);
  if (!state) return;
  state->stopped = true;
  if (VornSDK* sdk = state->sdk.get()) {
    sdk->RemoveSdkCallback(state->ping_token);
    sdk->RemoveSdkCallback(state->upload_token);
  }
  state->finish = nullptr;
}

bool AutoRepairDiagnosis::uploadStarted() const { return state_ && state_->upload_started; }

}  // namespace vorn
