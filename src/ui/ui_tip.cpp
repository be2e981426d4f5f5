/*
 * Shows a message and closes the tip through a timed routine.
 */
#include "ui/ui_tip.h"

namespace vorn {
namespace {

kiln::Routine CloseLater(UITip& tip) {
  co_await kiln::WaitForSecondsRealtime(UITip::kShowSeconds);
  tip.Close();
}

}  // namespace

void UITip::ShowTip(const std::string& message) {
  // Stops the earlier timer first: a message at 0 s replaced at 1.5 s closes at 3.5 s, not 2 s.
  StopRoutine(close_);
  if (quarl::UILabel* label = MessageLabel.get()) label->set_text(message);
  close_ = StartRoutine(CloseLater(*this));
}

void UITip::VisitProperties(quarl::PropertyVisitor& v) {
  UIBase::VisitProperties(v);
  v.Field("MessageLabel", MessageLabel);
}

}  // namespace vorn
