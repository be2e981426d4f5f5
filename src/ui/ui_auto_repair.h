#pragma once
// UIAutoRepair: the waiting screen of a network repair. It asks the native
// layer for a diagnosis (and, in the log form, an upload of the game's log
// file after it), closes when the answer comes and hands the answer to its
// opener. Closing it any way stops the diagnosis; a reply after that
// reaches nothing. Main thread.

#include <functional>
#include <optional>
#include <string>

#include "ui/ui_base.h"
#include "quarl/object_link.h"
#include "quarl/ui_button.h"
#include "quarl/ui_label.h"
#include "ui/auto_repair_diagnosis.h"

namespace vorn {

class UIAutoRepair : public UIBase {
 public:
  using Callback = std::function<void(const std::string& reply)>;
  using CloseCallback = std::function<void()>;

  quarl::ObjectLink<quarl::UILabel> TitleLabel, MessageLabel;
  quarl::ObjectLink<quarl::UIButton> CloseButton;

  void Init(const std::string& title, const std::string& message, const std::string& urls, bool inGame,
            bool showClose, Callback callback, CloseCallback closeCallback);
  // The log form: the diagnosis reply is dropped and starts one upload of
  // `logPath`, which must lie in the application's log folder.
  void Init(const std::string& title, const std::string& message, const std::string& urls, bool inGame,
            const std::string& playerID, const std::string& logPath, bool showClose, Callback callback,
            CloseCallback closeCallback);

  void OnRepairFinish(const std::string& str);
  // The close control.
  void OnClickClose() override;
  // Closed with the escape flag.
  void OnClose() override;

 protected:
  void OnDestroy() override;

 private:
  void Begin(const std::string& title, const std::string& message, const std::string& urls, bool inGame,
             std::optional<AutoRepairDiagnosis::LogUpload> upload, bool showClose, Callback callback,
             CloseCallback closeCallback);
  void StopDiagnosis();

  Callback _callback;
  CloseCallback _closeCallback;
  AutoRepairDiagnosis diagnosis_;
};

}  // namespace vorn
