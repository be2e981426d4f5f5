#pragma once
// UILogin: the window in which the player picks an outside account to log
// in with. It lays out a button per provider in the game language's order,
// starts the chosen provider's login through the bridge, takes only the
// reply of that login, and keeps a usage record of the window in the
// stored preferences. Main thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ui/ui_base.h"
#include "quarl/object_link.h"
#include "quarl/ui_button.h"
#include "quarl/ui_grid.h"
#include "quarl/ui_label.h"
#include "quarl/ui_sprite.h"
#include "ui/login_providers.h"
#include "ui/login_record.h"
#include "ui/login_reply_link.h"

namespace kiln {
class GameObject;
}

namespace vorn {

class UILogin : public UIBase {
 public:
  using Config = LoginConfig;
  using Lang2Key = LoginLang2Key;
  using RecordInfo = LoginRecord;
  static constexpr int32_t BaseHeight = 220;
  // Posted to the shared bridge callbacks when the player closes the window.
  static constexpr int32_t kClosedOpCode = 100003;

  quarl::ObjectLink<quarl::UIGrid> UiGrid;
  quarl::ObjectLink<kiln::GameObject> UiItem;  // the hidden button template, outside the grid
  quarl::ObjectLink<quarl::UISprite> BgWindow;
  quarl::ObjectLink<quarl::UIButton> CloseButton;
  quarl::ObjectLink<quarl::UILabel> TitleLabel, DescLabel;
  std::optional<RecordInfo> CurrRecord;
  // The order table in use; every platform uses the first one.
  std::span<const Lang2Key> TargetLang2Keys = LoginProviders::AndroidLang2Keys();

  void Init();
  void InitWindow();
  void InitRecord();
  void OnClick(kiln::GameObject* go) override;
  // The close control.
  void OnClickClose() override;
  // Closed with the escape flag.
  void OnClose() override;

  const LoginReplyLink& replyLink() const { return link_; }

 protected:
  void OnDestroy() override;

 private:
  LoginReplyLink link_;
};

}  // namespace vorn
