#pragma once
// The host of the rich-text views on its object: sets up the engine (the UI
// toolkit's drawing device, link colours, link handler names), forwards a
// click on a link to onLinkClick with the link text and the piece, and
// lights up every piece of a link together (a link may wrap over lines).
// With updateTime, children named "time" show the local clock. Main thread.

#include <functional>
#include <string>
#include <string_view>

#include "ext/richtext/link_marker.h"
#include "quarl/ui_behaviour.h"

namespace vorn {

class QUARLHTML;

class QUARLDemo : public quarl::UIBehaviour, public ext::richtext::LinkHost {
 public:
  using OnLinkClick = std::function<void(const std::string& linkText, kiln::GameObject* link)>;

  OnLinkClick onLinkClick;
  kiln::Ref<QUARLHTML> html;
  bool updateTime = false;

  // What Awake does; scripts may run it again.
  void SetUp();
  // What each physics step does while updateTime is set.
  void UpdateTime();
  QUARLHTML* getQuarlHtml() const { return html.get(); }

  void onLinkClicked(kiln::GameObject& sender);
  void onLinkMouseOvered(kiln::GameObject& sender);
  void onLinkMouseOuted(kiln::GameObject& sender);
  void onLinkPressed(kiln::GameObject& sender);

  void OnLinkEvent(std::string_view handler, kiln::GameObject& sender) override;

 protected:
  void Awake() override;
  void FixedUpdate() override;
  void VisitProperties(quarl::PropertyVisitor& visitor) override;
};

}  // namespace vorn
