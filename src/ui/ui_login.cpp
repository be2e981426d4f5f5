/*
 * Builds the provider buttons, starts the login of the one clicked and records how the window is
 * used. Init hides the template, then InitWindow lays out the grid and attaches the reply link,
 * and InitRecord counts the opening. OnClick tells the link that a login has begun before it calls
 * the bridge. OnDestroy detaches the link and saves the record whichever way the window went.
 */
#include "ui/ui_login.h"

#include <cmath>

#include <fmt/format.h>

#include "core/vorn_def.h"
#include "core/vorn_utils.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "platform/vorn_sdk.h"
#include "ui/login_buttons.h"

namespace vorn {

void UILogin::Init() {
  TargetLang2Keys = LoginProviders::AndroidLang2Keys();
  if (kiln::GameObject* item = UiItem.get()) item->SetActive(false);
  InitWindow();
  InitRecord();
}

void UILogin::InitWindow() {
  const LoginDevice device{VornUtils::GetGameLang(), engine().application().version, VornDef::PkgName(),
                           VornUtils::IsGooglePlayGamesLogin()};
  int count = 0;
  quarl::UIGrid* grid = UiGrid.get();
  kiln::GameObject* item = UiItem.get();
  if (grid && item) {
    // Counted before the loop, which may add buttons; the rows left from an earlier layout are
    // hidden below. With 5 present and 3 shown, 3 and 4 are hidden.
    const int existing = grid->transform().childCount();
    for (const Config& row : LoginProviders::Shown(TargetLang2Keys, device)) {
      DressLoginButton(LoginButtonAt(*grid, *item, count), {row.tp, row.icon, row.name});
      ++count;
    }
    for (int i = count; i < existing; ++i) grid->transform().GetChild(i)->gameObject().SetActive(false);
    grid->Reposition();
  }

  // Once per open, however often the window is initialised.
  if (VornSDK* sdk = VornSDK::Instance()) link_.Attach(*sdk, engine().prefs(), [this] { Close(); });

  if (quarl::UILabel* title = TitleLabel.get()) title->set_text(VornUtils::DoTranslate({"ACCOUNT_SWITCH"}));
  quarl::UILabel* desc = DescLabel.get();
  if (desc) desc->set_text(VornUtils::DoTranslate({"PC_SWITCH_ACCOUNT_TIPS_2"}));
  if (quarl::UISprite* bg = BgWindow.get()) {
    const float cell = grid ? grid->cellHeight : 0;
    // The background grows with the buttons: 3 rows of 90.5 add 271 after truncation to the base
    // of 220, and the description's height comes on top.
    bg->set_height(BaseHeight + static_cast<int>(std::trunc(cell * static_cast<float>(count))) +
                   (desc ? desc->height() : 0));
  }
}

void UILogin::InitRecord() {
  // A second Init while open keeps counting on the record already loaded.
  if (!CurrRecord) CurrRecord.emplace(engine().prefs());
  CurrRecord->OpenWindow();
}

void UILogin::OnClick(kiln::GameObject* go) {
  if (!go) return;
  const std::string tp = go->name();
  if (VornSDK* sdk = VornSDK::Instance()) {
    // Comes before the bridge call, so a reply that arrives during the call already finds the
    // login announced.
    link_.LoginStarted();
    if (tp == "gpg") sdk->Login("gpg_new");
    else sdk->Call("TpLoginNew", tp);
  }
  if (CurrRecord) CurrRecord->ClickTp(tp);
}

void UILogin::OnClickClose() {
  Close();
  // Detached before the close code is posted, so this window's link is no longer attached to the
  // shared callbacks when it goes out. OnDestroy detaches again.
  link_.Detach();
  if (VornSDK* sdk = VornSDK::Instance()) sdk->BeCallFunc(fmt::format(R"({{"opCode":{}}})", kClosedOpCode));
}

void UILogin::OnClose() {
  if (CurrRecord) CurrRecord->CloseWindow();
}


void UILogin::OnDestroy() {
  link_.Detach();
  // Every close keeps the opens and clicks, not only an escape close.
  if (CurrRecord) CurrRecord->Save();
}

}  // namespace vorn
