#pragma once
// UISplash ("ui_splash"): reports its funnel step and hands control back at
// once, then closes itself on its first frame.

#include <cstdint>
#include <functional>

#include "ui/ui_base.h"

namespace vorn {

class UISplash : public UIBase {
 public:
  int32_t waitCount = 0;
  int32_t waitCloseFrame = 1;

  void Init(const std::function<void()>& callback);

 protected:
  void Update() override;
  void VisitProperties(quarl::PropertyVisitor& visitor) override;
};

}  // namespace vorn
