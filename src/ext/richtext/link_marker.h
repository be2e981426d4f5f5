#pragma once
// Marks one drawn piece of a link with the link's text. Touches on the piece
// go to the nearest link host above it, under the handler names the rich-
// text engine was given (click, pointer in, pointer out, press), with the
// piece as the sender.

#include <string>
#include <string_view>

#include "kiln/behaviour.h"
#include "quarl/ui_event_receiver.h"

namespace ext::richtext {

// What a host object answers: the named handler, called with the piece.
class LinkHost {
 public:
  virtual ~LinkHost() = default;
  virtual void OnLinkEvent(std::string_view handler, kiln::GameObject& sender) = 0;
};

class LinkMarker : public kiln::Behaviour, public quarl::UIEventReceiver {
 public:
  std::string linkText;

  void OnClick() override;
  void OnHover(bool isOver) override;
  void OnPress(bool isPressed) override;

 private:
  void Tell(const std::string& handler);
};

}  // namespace ext::richtext
