/*
 * Turns pointer events into handler names, looked up at the moment of the event, and climbs from
 * the piece's own transform to the first component that is a LinkHost.
 */
#include "ext/richtext/link_marker.h"

#include "ext/richtext/rich_text_engine.h"
#include "kiln/game_object.h"
#include "kiln/transform.h"

namespace ext::richtext {

void LinkMarker::Tell(const std::string& handler) {
  if (handler.empty()) return;
  kiln::Ref<kiln::GameObject> sender(&gameObject());
  for (kiln::Transform* t = &transform(); t && sender; t = t->parent()) {
    for (kiln::Component* c : t->gameObject().components()) {
      if (auto* host = dynamic_cast<LinkHost*>(c)) {
        host->OnLinkEvent(handler, *sender);
        // One host at most is called. Returning at once also means neither loop touches the
        // hierarchy again after a handler that may have changed it.
        return;
      }
    }
  }
}

void LinkMarker::OnClick() { Tell(RichTextEngine::Of(engine()).linkHandlers.click); }

void LinkMarker::OnHover(bool isOver) {
  const LinkHandlerNames& names = RichTextEngine::Of(engine()).linkHandlers;
  Tell(isOver ? names.mouseOver : names.mouseOut);
}

void LinkMarker::OnPress(bool isPressed) {
  if (isPressed) Tell(RichTextEngine::Of(engine()).linkHandlers.press);
}

}  // namespace ext::richtext
