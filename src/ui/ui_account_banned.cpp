/*
 * Fills the ban screen from parsed text and keeps its last line current. Init sets the labels,
 * then either shows the permanent text or starts a routine that rewrites MessageLabel3 until the
 * time is up. Clicks are told apart by object name: copy controls report a keyword and leave the
 * screen open, while the others close it and then answer yes or no.
 */
#include "ui/ui_account_banned.h"

#include <array>
#include <utility>

#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "ui/ban_countdown.h"
#include "ui/ban_info.h"

namespace vorn {
namespace {

void SetText(const quarl::ObjectLink<quarl::UILabel>& label, std::string text) {
  if (quarl::UILabel* l = label.get()) l->set_text(std::move(text));
}

void SetButtonText(const quarl::ObjectLink<quarl::UIButton>& button, const std::string& text) {
  if (quarl::UIButton* b = button.get()) b->SetButtonText(text, true);
}

}  // namespace

void UIAccountBanned::Init(const std::string& title, const std::string& info, Callback callback,
                           CopyCallback copyCallback) {
  SetText(TitleLabel, title);
  const BanInfo ban = BanInfo::Parse(info);
  // Pairs each label with its member in the text. MessageLabel3 is left out because the ban line
  // below owns it.
  const std::array<std::pair<const quarl::ObjectLink<quarl::UILabel>*, const char*>, 13> shown = {{
      {&MessageLabel, "message"},
      {&MessageLabel2, "message2"},
      {&MessageLabel4, "message4"},
      {&PlayerNameLabel, "player_name"},
      {&PlayerNameLabel2, "player_name_v"},
      {&PlayerIDLabel, "player_id"},
      {&PlayerIDLabel2, "player_id_v"},
      {&KingdomIDLabel, "kingdom_id"},
      {&KingdomIDLabel2, "kingdom_id_v"},
      {&PlayerLevelLabel, "player_level"},
      {&PlayerLevelLabel2, "player_level_v"},
      {&BanReasonLabel, "ban_reason"},
      {&BanReasonLabel2, "ban_reason_v"},
  }};
  for (const auto& [label, member] : shown) SetText(*label, ban.Text(member));

  // Init may run again; an earlier countdown left running would write to the same label as the new
  // one.
  StopRoutine(countdown_);
  countdown_ = {};
  if (ban.permanent()) {
    SetText(MessageLabel3, ban.banForever());
  } else {
    // Set before the routine starts, because CountDown reads its starting seconds and its text
    // from these fields.
    _bannedTime = ban.banTime();
    _bannedDesc = ban.banUntil();
    countdown_ = StartRoutine(CountDown());
  }
  SetButtonText(YesButton, ban.Text("yes_text"));
  SetButtonText(NoButton, ban.Text("no_text"));
  _callback = std::move(callback);
  _copyCallback = std::move(copyCallback);
}

kiln::Routine UIAccountBanned::CountDown() {
  // Real time: a pause or a stopped game clock must not hold the ban's end back.
  const kiln::Time& time = engine().time();
  // Anchored once to the starting seconds and start time. Each pass works from the current time
  // instead of subtracting a step, so late wake-ups do not add up.
  const BanCountdown countdown(_bannedTime, time.realtimeSinceStartupAsDouble());
  for (;;) {
    const double now = time.realtimeSinceStartupAsDouble();
    _bannedTime = countdown.SecondsLeft(now);
    SetText(MessageLabel3, countdown.Line(_bannedDesc, now));
    // Checked after the label is written, so the line for zero seconds is still shown before the
    // routine ends.
    if (_bannedTime <= 0) co_return;
    co_await kiln::WaitForSecondsRealtime(countdown.UntilNextChange(now));
  }
}


void UIAccountBanned::CloseThenAnswer(bool yes) {
  // Taken first: closing may destroy the screen.
  Callback callback = _callback;
  Close();
  if (callback) callback(yes);
}

// A null control gives an empty name, which lands in the last branch and answers no, as does any
// name not listed.
void UIAccountBanned::OnClick(kiln::GameObject* go) {
  const std::string name = go ? go->name() : std::string();
  auto copy = [this](const char* what) {
    if (CopyCallback copy = _copyCallback) copy(what);
  };
  if (name == "btn_yes") CloseThenAnswer(true);
  else if (name == "btn_copy") copy("line_id");
  else if (name == "btn_copy2") copy("player_id");
  else if (name == "message_label2") copy("link");
  else CloseThenAnswer(false);
}

}  // namespace vorn
