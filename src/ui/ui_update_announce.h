#pragma once
// UIUpdateAnnounce ("ui_update_announce"): a title, a message, a banner
// picture loaded in the background and one button that closes it.

#include <functional>
#include <string>

#include "quarl/object_link.h"
#include "quarl/ui_button.h"
#include "quarl/ui_label.h"
#include "quarl/ui_texture.h"
#include "ui/ui_base.h"

namespace vorn {

class UIUpdateAnnounce : public UIBase {
 public:
  quarl::ObjectLink<quarl::UILabel> TitleLabel;
  quarl::ObjectLink<quarl::UILabel> MessageLabel;
  quarl::ObjectLink<quarl::UITexture> BannerTexture;
  quarl::ObjectLink<quarl::UIButton> YesButton;

  void Init(const std::string& title, const std::string& message, const std::string& banner,
            const std::string& buttonText, std::function<void()> callback);

  void OnClick(kiln::GameObject* go) override;

 protected:
  void VisitProperties(quarl::PropertyVisitor& visitor) override;

 private:
  std::function<void()> callback_;
};

}  // namespace vorn
