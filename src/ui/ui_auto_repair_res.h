#pragma once
// UIAutoRepairRes: the result of a repair. It shows a message block and the
// player's details from the scripts' JSON text, with yes, an optional no and
// copy actions; right-to-left languages get the buttons swapped. Main thread.

#include <functional>
#include <string>

#include "ui/ui_base.h"
#include "quarl/object_link.h"
#include "quarl/ui_button.h"
#include "quarl/ui_label.h"

namespace kiln {
class GameObject;
}

namespace vorn {

class UIAutoRepairRes : public UIBase {
 public:
  using Callback = std::function<void()>;
  using CopyCallback = std::function<void(const std::string& what)>;
  static constexpr float kButtonX = 225;

  quarl::ObjectLink<quarl::UILabel> TitleLabel, MessageLabel, MessageLabel2, MessageLabel3;
  quarl::ObjectLink<quarl::UILabel> PlayerNameLabel, PlayerNameLabel2, PlayerIDLabel, PlayerIDLabel2;
  quarl::ObjectLink<quarl::UILabel> KingdomIDLabel, KingdomIDLabel2, PlayerLevelLabel, PlayerLevelLabel2;
  quarl::ObjectLink<quarl::UILabel> CastleLevelLabel, CastleLevelLabel2;
  quarl::ObjectLink<quarl::UIButton> YesButton, NoButton, CopyButton;

  void Init(const std::string& title, const std::string& info, Callback callback, CopyCallback copyCallback);
  // With a no button beside the yes button.
  void Init(const std::string& title, const std::string& info, Callback yesCallback, Callback noCallback,
            CopyCallback copyCallback);
  void OnClick(kiln::GameObject* go) override;
  // Closed with the escape flag.
  void OnClose() override;

 private:
  Callback _callback;
  Callback _callback2;
  CopyCallback _copyCallback;
};

}  // namespace vorn
