#pragma once
// UIBase: the component at the root of every screen the screen manager
// opens. Templates bind their controls to "OnClick" (with the clicked
// control) and their close controls to "OnClickClose"; screens override
// what they need. Main thread.

#include <string>
#include <string_view>

#include "quarl/event_delegate.h"
#include "quarl/ui_behaviour.h"

namespace vorn {

class UIBase : public quarl::UIBehaviour, public quarl::UIMethodTarget {
 public:
  // The name the screen is registered under; set by the screen manager.
  std::string UIName;

  virtual void OnClick(kiln::GameObject* go);
  virtual void OnClickClose();
  // Closed with the escape flag.
  virtual void OnClose();

  // Closes through the screen manager without the escape flag, so OnClose
  // does not run.
  void Close();
  // Destroys the screen's object at once; its memory stays until the end of
  // the frame, so a screen may close itself from its own handler and return.
  void Dispose();

  void OnUIMethod(std::string_view method, kiln::GameObject* sender) override;
};

}  // namespace vorn
