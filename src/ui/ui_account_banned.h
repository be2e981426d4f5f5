#pragma once
// UIAccountBanned: the screen shown when the server refuses a banned
// account. It shows the ban's details from the scripts' JSON text, counts a
// temporary ban down once a second on the real-time clock (or shows the
// permanent-ban text), and reports the player's yes/no choice and copy
// requests to its opener. Main thread.

#include <cstdint>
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

class UIAccountBanned : public UIBase {
 public:
  using Callback = std::function<void(bool yes)>;
  using CopyCallback = std::function<void(const std::string& what)>;

  quarl::ObjectLink<quarl::UILabel> TitleLabel, MessageLabel, MessageLabel2, MessageLabel3, MessageLabel4;
  quarl::ObjectLink<quarl::UILabel> PlayerNameLabel, PlayerNameLabel2, PlayerIDLabel, PlayerIDLabel2;
  quarl::ObjectLink<quarl::UILabel> KingdomIDLabel, KingdomIDLabel2, PlayerLevelLabel, PlayerLevelLabel2;
  quarl::ObjectLink<quarl::UILabel> BanReasonLabel, BanReasonLabel2;
  quarl::ObjectLink<quarl::UIButton> YesButton, NoButton;

  void Init(const std::string& title, const std::string& info, Callback callback, CopyCallback copyCallback);
  // A control of the screen was clicked, told apart by its object's name.
  void OnClick(kiln::GameObject* go) override;

  int32_t bannedTime() const { return _bannedTime; }
  const std::string& bannedDesc() const { return _bannedDesc; }

 private:
  kiln::Routine CountDown();
  void CloseThenAnswer(bool yes);

  int32_t _bannedTime = 0;
  std::string _bannedDesc = "{1}";
  Callback _callback;
  CopyCallback _copyCallback;
  kiln::RoutineHandle countdown_;
};

}  // namespace vorn
