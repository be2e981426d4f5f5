/*
 * Connects rich text links to the game: it configures the engine's rich text object at Awake, then
 * receives link events by handler name and turns them into a callback or a colour change. Link
 * pieces are child objects carrying a marker with the link's text, and that text is what ties the
 * pieces of one link together. Separately, it can keep a clock running in its children named
 * "time".
 */
#include "ui/quarl_demo.h"

#include <chrono>
#include <ctime>
#include <fmt/format.h>
#include <memory>
#include <utility>

#include "core/vorn_utils.h"
#include "ext/richtext/markup.h"
#include "ext/richtext/quarl_device.h"
#include "ext/richtext/rich_text_engine.h"
#include "kiln/engine.h"
#include "kiln/transform.h"
#include "quarl/ui_button_color.h"
#include "quarl/ui_label.h"
#include "ui/quarl_html.h"

namespace vorn {
namespace {

using State = quarl::UIButtonColor::State;

// Labels drawn for a view flip when the game reads right to left and the
// view asks for it.
bool FlipsRightToLeft(const kiln::Transform& target) {
  // A target without a QUARLHTML component is never flipped.
  const QUARLHTML* view = target.gameObject().GetComponent<QUARLHTML>();
  return view && view->isArabicFlip && VornUtils::IsArabicLang();
}

std::string LocalClock() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The remainder of the time since the epoch gives the milliseconds, because std::tm stops at
  // seconds. Both come from the same instant, so they agree.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return fmt::format("{:02}:{:02}:{:02}.{:03}", tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

}  // namespace

void QUARLDemo::Awake() {
  quarl::UIBehaviour::Awake();
  SetUp();
}

void QUARLDemo::SetUp() {
  // These settings go to the object held for the engine, not to this component, so a later SetUp
  // on the same engine replaces them.
  auto& rich = ext::richtext::RichTextEngine::Of(engine());
  auto device = std::make_unique<ext::richtext::QuarlDevice>();
  device->rightToLeft = FlipsRightToLeft;
  rich.RegisterDevice(std::move(device));
  // If the colour text does not parse, the current hover colour stays.
  rich.linkHoverColor = ext::richtext::ParseColor("#FF4444").value_or(rich.linkHoverColor);
  rich.linkPressedFactor = 0.5f;
  // These names must match the ones in OnLinkEvent's table; a name missing there is dropped
  // silently.
  rich.linkHandlers = {"onLinkClicked", "onLinkMouseOvered", "onLinkMouseOuted", "onLinkPressed"};
  html = gameObject().GetComponent<QUARLHTML>();
}

void QUARLDemo::FixedUpdate() {
  if (updateTime) UpdateTime();
}

void QUARLDemo::UpdateTime() {
  // Read once, so that several "time" children show the same moment.
  const std::string now = LocalClock();
  for (kiln::Transform* child : transform().children())
    if (child->gameObject().name() == "time")
      if (auto* label = child->gameObject().GetComponent<quarl::UILabel>()) label->set_text(now);
}

void QUARLDemo::OnLinkEvent(std::string_view handler, kiln::GameObject& sender) {
  using Handler = void (QUARLDemo::*)(kiln::GameObject&);
  static constexpr std::pair<std::string_view, Handler> kHandlers[] = {
      {"onLinkClicked", &QUARLDemo::onLinkClicked},
      {"onLinkMouseOvered", &QUARLDemo::onLinkMouseOvered},
      {"onLinkMouseOuted", &QUARLDemo::onLinkMouseOuted},
      {"onLinkPressed", &QUARLDemo::onLinkPressed},
  };
  // A linear search is enough for so few names, and an unknown name falls through without effect.
  for (const auto& [name, fn] : kHandlers)
    if (name == handler) return (this->*fn)(sender);
}

void QUARLDemo::onLinkClicked(kiln::GameObject& sender) {
  const auto* marker = sender.GetComponent<ext::richtext::LinkMarker>();
  // Without a marker there is no link text to report, so neither the log nor the callback runs.
  if (!marker) return;
  engine().debug().Log(marker->linkText);
  if (onLinkClick) {
    const OnLinkClick callback = onLinkClick;  // it may replace itself
    callback(marker->linkText, &sender);
  }
}

namespace {

// Every piece of the sender's link among the host's children takes `state`.
void LightUp(kiln::Transform& host, kiln::GameObject& sender, State state) {
  const auto* marker = sender.GetComponent<ext::richtext::LinkMarker>();
  if (!marker) return;
  const std::string link = marker->linkText;
  for (kiln::Transform* child : host.children()) {
    kiln::GameObject& go = child->gameObject();
    const auto* piece = go.GetComponent<ext::richtext::LinkMarker>();
    // Matching is by text alone: a link split into three pieces lights up as a whole, and so do
    // two separate links with identical text.
    if (!piece || piece->linkText != link) continue;
    if (auto* colors = go.GetComponent<quarl::UIButtonColor>()) colors->SetState(state, false);
  }
}

}  // namespace

// The host is this component's own transform, so pieces under another parent are not reached.
void QUARLDemo::onLinkMouseOvered(kiln::GameObject& sender) { LightUp(transform(), sender, State::Hover); }
void QUARLDemo::onLinkMouseOuted(kiln::GameObject& sender) { LightUp(transform(), sender, State::Normal); }
void QUARLDemo::onLinkPressed(kiln::GameObject& sender) { LightUp(transform(), sender, State::Pressed); }

void QUARLDemo::VisitProperties(quarl::PropertyVisitor& v) {
  quarl::UIBehaviour::VisitProperties(v);
  // Only the clock switch is added to the base class's properties; html is looked up again in
  // SetUp.
  v.Field("updateTime", updateTime);
}

}  // namespace vorn
