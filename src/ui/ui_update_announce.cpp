/*
 * Fills the announcement from the caller's texts, starts the banner load and keeps the callback
 * until the button is clicked.
 */
#include "ui/ui_update_announce.h"

#include "res/res_cache.h"
#include "ui/ui_alert.h"

namespace vorn {

void UIUpdateAnnounce::Init(const std::string& title, const std::string& message, const std::string& banner,
                            const std::string& buttonText, std::function<void()> callback) {
  if (quarl::UILabel* t = TitleLabel.get()) t->set_text(title);
  if (quarl::UILabel* m = MessageLabel.get()) m->set_text(message);
  // The load is asynchronous, so Init goes on to the button and callback without waiting for the
  // picture.
  ResCache::SetUITextureAsync(BannerTexture.get(), banner, nullptr, true, 0, 0, 0, 1.0f, false);
  if (quarl::UIButton* yes = YesButton.get()) yes->SetButtonText(buttonText, false);
  callback_ = std::move(callback);
}

void UIUpdateAnnounce::OnClick(kiln::GameObject* go) {
  // Clicks that dialog::IsYes does not accept are ignored; an accepted one hands both the screen
  // and the stored callback to CloseThen.
  if (dialog::IsYes(go)) dialog::CloseThen(*this, callback_);
}

void UIUpdateAnnounce::VisitProperties(quarl::PropertyVisitor& v) {
  UIBase::VisitProperties(v);
  v.Field("TitleLabel", TitleLabel);
  v.Field("MessageLabel", MessageLabel);
  v.Field("BannerTexture", BannerTexture);
  v.Field("YesButton", YesButton);
}

}  // namespace vorn
