/*
 * Builds the desktop login window from a JSON object and reports which button was clicked. Init
 * stores its inputs before InitWindow reads them, then one copy of the template is made for each
 * member, and the background is sized to the grid's children.
 */
#include "ui/ui_pc_login.h"

#include <cmath>

#include "core/json_utils.h"
#include "core/lenient_json.h"
#include "core/vorn_log.h"
#include "kiln/game_object.h"
#include "kiln/transform.h"
#include "quarl/ui_tools.h"
#include "ui/login_buttons.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "UIPcLogin";

std::string MemberText(const JsonUtils::Node& node, const char* member) {
  // A non-object entry, a missing member and a value that has no text form all give an empty
  // string, so a bad entry still yields a button.
  if (!node.is_object()) return {};
  auto it = node.find(member);
  return it == node.end() ? std::string() : lenient_json::AsText(*it).value_or("");
}

}  // namespace

void UIPcLogin::Init(const std::string& normalBtnText, const std::string& config, Callback callback) {
  _normalBtnText = normalBtnText;
  loginConfig = config;
  _callback = std::move(callback);
  if (kiln::GameObject* item = uiItem.get()) item->SetActive(false);
  InitWindow();
}

void UIPcLogin::InitWindow() {
  if (quarl::UIButton* normal = btnNormal.get()) normal->SetButtonText(_normalBtnText, true);
  quarl::UIGrid* grid = uiGrid.get();
  kiln::GameObject* item = uiItem.get();
  const std::optional<JsonUtils::Node> doc = JsonUtils::Decode(loginConfig);
  if (grid && item && doc && doc->is_object()) {
    int added = 0;
    for (const auto& [name, entry] : doc->items()) {
      // Checked before a copy is made: 64 members pass without a warning, and a 65th logs it and
      // ends the loop.
      if (added == kMaxButtons) {
        VornLog::Warning(kTag, "the login configuration has more than {0} buttons; the rest are left out",
                         kMaxButtons);
        break;
      }
      kiln::GameObject& button = quarl::AddChild(grid->gameObject(), *item);
      // Init switched the template off, so the copy is switched on explicitly.
      button.SetActive(true);
      DressLoginButton(button, {name, MemberText(entry, "icon"), MemberText(entry, "name")});
      ++added;
    }
    grid->Reposition();
  }
  if (quarl::UISprite* bg = spBg.get()) {
    const size_t buttons = grid ? grid->GetChildList().size() : 0;
    const float cell = grid ? grid->cellHeight : 0;
    // With 3 children and a cellHeight of 80.5 the product 241.5 is cut to 241, giving a height of
    // 441. Without a grid it stays at BaseHeight, 200.
    bg->set_height(BaseHeight + static_cast<int>(std::trunc(cell * static_cast<float>(buttons))));
  }
}

void UIPcLogin::OnClick(kiln::GameObject* go) {
  if (!go) return;
  // Calls a copy, so the function stays alive even if the callback replaces _callback or destroys
  // this window.
  if (Callback callback = _callback) callback(go->name());
}

}  // namespace vorn
