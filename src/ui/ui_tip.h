#pragma once
// UITip ("ui_tip"): a short message that closes itself 2 seconds after it
// was last set. The timed close belongs to the tip: it ends with it, and it
// runs on real time, so a paused game (time scale 0) still loses its tip.

#include <string>

#include "kiln/routine.h"
#include "quarl/object_link.h"
#include "quarl/ui_label.h"
#include "ui/ui_base.h"

namespace vorn {

class UITip : public UIBase {
 public:
  static constexpr double kShowSeconds = 2;

  quarl::ObjectLink<quarl::UILabel> MessageLabel;

  // Sets the text and starts the 2 seconds again.
  void ShowTip(const std::string& message);

 protected:
  void VisitProperties(quarl::PropertyVisitor& visitor) override;

 private:
  kiln::RoutineHandle close_;
};

}  // namespace vorn
