/*
 * Runs a network diagnosis behind a waiting screen and passes its reply to the opener. Both Init
 * forms meet in Begin, which stores the callbacks and starts the diagnosis; the reply comes back
 * through OnRepairFinish, which closes the screen before answering. The close control and the
 * escape close stop the diagnosis themselves and differ in which callback they run.
 */
#include "ui/ui_auto_repair.h"

#include <utility>

#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "platform/vorn_sdk.h"

namespace vorn {

void UIAutoRepair::Init(const std::string& title, const std::string& message, const std::string& urls, bool inGame,
                        bool showClose, Callback callback, CloseCallback closeCallback) {
  // No upload value means the diagnosis reply itself is the answer.
  Begin(title, message, urls, inGame, std::nullopt, showClose, std::move(callback), std::move(closeCallback));
}

void UIAutoRepair::Init(const std::string& title, const std::string& message, const std::string& urls, bool inGame,
                        const std::string& playerID, const std::string& logPath, bool showClose, Callback callback,
                        CloseCallback closeCallback) {
  Begin(title, message, urls, inGame, AutoRepairDiagnosis::LogUpload{playerID, logPath}, showClose,
        std::move(callback), std::move(closeCallback));
}

void UIAutoRepair::Begin(const std::string& title, const std::string& message, const std::string& urls, bool inGame,
                         std::optional<AutoRepairDiagnosis::LogUpload> upload, bool showClose, Callback callback,
                         CloseCallback closeCallback) {
  if (quarl::UILabel* label = TitleLabel.get()) label->set_text(title);
  if (quarl::UILabel* label = MessageLabel.get()) label->set_text(message);
  if (quarl::UIButton* button = CloseButton.get()) button->gameObject().SetActive(showClose);
  // Stored before Start, so that OnRepairFinish finds them however soon the reply comes.
  _callback = std::move(callback);
  _closeCallback = std::move(closeCallback);
  VornSDK* sdk = VornSDK::Instance();
  if (!sdk) {
    // Without the SDK no new diagnosis can start, but one from an earlier Init must still end.
    diagnosis_.Stop();
    return;
  }
  diagnosis_.Start(*sdk, urls, inGame, std::move(upload),
                   [this](const std::string& reply) { OnRepairFinish(reply); }, kiln::Ref<kiln::Object>(&gameObject()));
}

void UIAutoRepair::OnRepairFinish(const std::string& str) {
  Callback callback = _callback;  // closing may destroy the screen
  Close();
  if (callback) callback(str);
}

void UIAutoRepair::StopDiagnosis() {
  diagnosis_.Stop();
  if (VornSDK* sdk = VornSDK::Instance()) sdk->CancelPing();
}

void UIAutoRepair::OnClickClose() {
  CloseCallback closeCallback = _closeCallback;
  Close();
  StopDiagnosis();
  if (closeCallback) closeCallback();
}

// The opener gets an empty reply here; the close callback runs only when there is no reply
// callback.
void UIAutoRepair::OnClose() {
  StopDiagnosis();
  if (_callback) _callback("");
  else if (_closeCallback) _closeCallback();
}


// The reply callback captures this, so the diagnosis must not deliver after the screen is
// destroyed.
void UIAutoRepair::OnDestroy() { diagnosis_.Stop(); }

}  // namespace vorn
