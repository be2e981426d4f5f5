/*
 * Logs a login event, runs the caller's callback straight away, then counts updates until the
 * screen closes itself.
 */
#include "ui/ui_splash.h"

#include "core/vorn_utils.h"
#include "kiln/engine.h"

namespace vorn {

void UISplash::Init(const std::function<void()>& callback) {
  VornUtils::LogGameLoginEvent("UISplash", 2, engine().application().version, false);
  if (callback) callback();
}

void UISplash::Update() {
  // Equality makes Close fire at a single count: with the defaults, the first Update raises 0 to 1
  // and closes.
  if (++waitCount == waitCloseFrame) Close();
}

void UISplash::VisitProperties(quarl::PropertyVisitor& v) {
  UIBase::VisitProperties(v);
  v.Field("waitCount", waitCount);
  v.Field("waitCloseFrame", waitCloseFrame);
}

}  // namespace vorn
