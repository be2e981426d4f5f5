#pragma once
// UIKoInform ("ui_ko_inform"): the regional notice of start-up. It stays
// for `waitCallbackFrame` frames, calls back once in the frame after and
// closes itself in the one after that.

#include <cstdint>
#include <functional>

#include "quarl/object_link.h"
#include "quarl/ui_widget.h"
#include "ui/ui_base.h"

namespace vorn {

class UIKoInform : public UIBase {
 public:
  static constexpr int kNotchOffset = 89;

  quarl::ObjectLink<quarl::UIWidget> TopWidget;
  quarl::ObjectLink<quarl::UIWidget> CenterWidget;
  int32_t waitCount = 0;
  int32_t waitCallbackFrame = 90;
  int32_t waitCloseFrame = 91;
  std::function<void()> waitCallback;

  void Init(std::function<void()> callback);

 protected:
  void Update() override;
  void VisitProperties(quarl::PropertyVisitor& visitor) override;
};

}  // namespace vorn
