/*
 * Counts frames in Update, first to the callback and then to the close, after Init has stored the
 * callback and moved both widgets clear of a notch.
 */
#include "ui/ui_ko_inform.h"

#include "core/vorn_utils.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

// Moves the widget's top and bottom edges below a notch.
void BelowNotch(quarl::UIWidget* widget, kiln::Transform& screen, float relative) {
  if (!widget) return;
  // The anchor keeps its own offset, lowered by the notch: -10 becomes -99.
  widget->topAnchor.Set(&screen, relative, widget->topAnchor.absolute - UIKoInform::kNotchOffset);
  widget->bottomAnchor.Set(&screen, relative, widget->bottomAnchor.absolute - UIKoInform::kNotchOffset);
}

}  // namespace

void UIKoInform::Init(std::function<void()> callback) {
  waitCallback = std::move(callback);
  if (VornUtils::IsIPhoneX()) {
    BelowNotch(TopWidget.get(), transform(), 1);
    BelowNotch(CenterWidget.get(), transform(), 0.5f);
  }
  VornUtils::LogGameLoginEvent("UIKoInform", 3, engine().application().version, false);
}

void UIKoInform::Update() {
  // With the defaults, updates 1 to 90 just count, update 91 finds 90 and calls back, and update
  // 92 finds 91 and closes without counting on.
  if (waitCount == waitCallbackFrame) {
    if (const std::function<void()> done = waitCallback) done();
  } else if (waitCount == waitCloseFrame) {
    Close();
    return;
  }
  ++waitCount;
}

void UIKoInform::VisitProperties(quarl::PropertyVisitor& v) {
  UIBase::VisitProperties(v);
  v.Field("TopWidget", TopWidget);
  v.Field("CenterWidget", CenterWidget);
  v.Field("waitCount", waitCount);
  v.Field("waitCallbackFrame", waitCallbackFrame);
  v.Field("waitCloseFrame", waitCloseFrame);
}

}  // namespace vorn
