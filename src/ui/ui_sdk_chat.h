#pragma once
// UISdkChat: the screen that frames the platform's native customer-service
// chat view. It sizes the view once per run (and again whenever the screen
// size changes), shows it, and hides it however the screen goes away: the
// close control, an escape close, or its object being destroyed with the
// rest of the screens. Main thread.

#include <cstdint>
#include <string>

#include "quarl/object_link.h"
#include "quarl/ui_label.h"
#include "quarl/ui_sprite.h"
#include "ui/ui_base.h"

namespace vorn {

class UISdkChat : public UIBase {
 public:
  static constexpr int kTopBarHeight = 114;  // at the reference width

  UISdkChat() { UIName = "UISdkChat"; }

  quarl::ObjectLink<quarl::UILabel> TitleLabel;
  quarl::ObjectLink<quarl::UISprite> spTop;
  quarl::ObjectLink<quarl::UISprite> spBot;
  std::string version;
  int32_t standardWidth = 1080;
  int32_t iphoneXTop = 0;
  int32_t iphoneXBot = 0;

  // Whether this run has set the native view up.
  static bool Inited();

  void InitWindow();
  void Init(const std::string& errorMsg);
  void Init(const std::string& errorMsg, const std::string& playerID, const std::string& playerName,
            const std::string& displayPlayerID);
  void OnClickClose() override;
  void OnClose() override;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SizeNativeView();
  void HideNativeView();

  bool framed_ = false;
  bool showing_ = false;
};

}  // namespace vorn
