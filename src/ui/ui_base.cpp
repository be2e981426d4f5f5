#include "ui/ui_base.h"

#include "kiln/engine.h"
#include "ui/ui_manager.h"

namespace vorn {

void UIBase::OnClick(kiln::GameObject* /*go*/) {}
void UIBase::OnClickClose() {}
void UIBase::OnClose() {}

void UIBase::Close() {
  // A screen that the registry does not hold under its name (made some
  // other way, or replaced) closes itself rather than another screen.
  if (UIManager::GetUIComponent(UIName) == this) UIManager::Close(UIName, false);
  else Dispose();
}

void UIBase::Dispose() { engine().DestroyImmediateFreeAtFrameEnd(&gameObject()); }

void UIBase::OnUIMethod(std::string_view method, kiln::GameObject* sender) {
  if (method == "OnClick") OnClick(sender);
  else if (method == "OnClickClose") OnClickClose();
}

}  // namespace vorn
