/*
 * Shows the outcome of a repair and routes its buttons. The shorter Init fills the labels and the
 * yes button from the parsed text; the longer one builds on it, then shows the no button and
 * places the two side by side. Clicks are matched by object name: yes closes the screen and then
 * reports, while copy controls pass a keyword on and leave it open.
 */
#include "ui/ui_auto_repair_res.h"

#include <array>
#include <utility>

#include "core/vorn_core.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "kiln/transform.h"
#include "ui/info_text.h"

namespace vorn {
namespace {

// Changes x only, so the height set in the template is kept; an unlinked button is skipped.
void PlaceX(const quarl::ObjectLink<quarl::UIButton>& button, float x) {
  quarl::UIButton* b = button.get();
  if (!b) return;
  kiln::Transform& t = b->transform();
  kiln::Vector3 p = t.localPosition();
  p.x = x;
  t.set_localPosition(p);
}

}  // namespace

void UIAutoRepairRes::Init(const std::string& title, const std::string& info, Callback callback,
                           CopyCallback copyCallback) {
  if (quarl::UILabel* label = TitleLabel.get()) label->set_text(title);
  const InfoText doc = InfoText::Parse(info);
  // Pairs each label with its member in the text; unlinked labels are skipped in the loop below.
  const std::array<std::pair<const quarl::ObjectLink<quarl::UILabel>*, const char*>, 13> shown = {{
      {&MessageLabel, "message"},
      {&MessageLabel2, "message2"},
      {&MessageLabel3, "message3"},
      {&PlayerNameLabel, "player_name"},
      {&PlayerNameLabel2, "player_name_v"},
      {&PlayerIDLabel, "player_id"},
      {&PlayerIDLabel2, "player_id_v"},
      {&KingdomIDLabel, "kingdom_id"},
      {&KingdomIDLabel2, "kingdom_id_v"},
      {&PlayerLevelLabel, "player_level"},
      {&PlayerLevelLabel2, "player_level_v"},
      {&CastleLevelLabel, "castle_level"},
      {&CastleLevelLabel2, "castle_level_v"},
  }};
  for (const auto& [label, member] : shown)
    if (quarl::UILabel* l = label->get()) l->set_text(doc.Text(member));
  // The mere presence of this member switches on the copy control under the message label and
  // moves the third message. Note that the member is btn_copy_info while the object is
  // btn_info_copy.
  if (doc.Has("btn_copy_info")) {
    if (quarl::UILabel* message = MessageLabel.get())
      if (kiln::Transform* copy = message->transform().Find("btn_info_copy")) copy->gameObject().SetActive(true);
    if (quarl::UILabel* third = MessageLabel3.get()) third->transform().set_localPosition({-425, 96, 0});
  }
  if (quarl::UIButton* yes = YesButton.get()) yes->SetButtonText(doc.Text("yes_text"), true);
  _callback = std::move(callback);
  _copyCallback = std::move(copyCallback);
}

void UIAutoRepairRes::Init(const std::string& title, const std::string& info, Callback yesCallback,
                           Callback noCallback, CopyCallback copyCallback) {
  // The shorter Init does not touch this field, so the no handler set here survives the call.
  _callback2 = std::move(noCallback);
  Init(title, info, std::move(yesCallback), std::move(copyCallback));
  if (quarl::UIButton* no = NoButton.get()) {
    no->gameObject().SetActive(true);
    no->SetButtonText(InfoText::Parse(info).Text("no_text"), true);
  }
  // Yes goes to -225 and no to 225; in Arabic the signs flip, giving yes 225 and no -225.
  const float yes_x = VornCore::IsArabic() ? kButtonX : -kButtonX;
  PlaceX(YesButton, yes_x);
  PlaceX(NoButton, -yes_x);
}

void UIAutoRepairRes::OnClick(kiln::GameObject* go) {
  const std::string name = go ? go->name() : std::string();
  auto copy = [this](const char* what) {
    // Runs a copy of the handler, so it stays alive even if the call replaces the member or
    // destroys the screen.
    if (CopyCallback copy = _copyCallback) copy(what);
  };
  if (name == "btn_yes") {
    Callback callback = _callback;  // closing may destroy the screen
    Close();
    if (callback) callback();
  } else if (name == "btn_copy") {
    copy("copy");
  } else if (name == "message_label3") {
    copy("link");
  } else if (name == "btn_info_copy") {
    copy("btn_info_copy");
  } else if (name == "btn_no") {
    // Runs while the screen is still open; only the yes branch closes it first.
    if (Callback no = _callback2) no();
  }
}

void UIAutoRepairRes::OnClose() {
  // The same callback as the yes button, without a Close, as the screen is already being closed.
  if (Callback callback = _callback) callback();
}


}  // namespace vorn
