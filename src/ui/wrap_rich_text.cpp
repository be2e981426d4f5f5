/*
 * Binds the rich-text view and its demo host to Lua. Members that fit are bound directly; the rest
 * go through free functions that turn an enum into an int, reject a null child, reach shared
 * settings or wrap a script's link callback. Pool operations and shared settings are bound as
 * statics, so scripts use them without a view, while layout settings and results belong to one
 * view.
 */
#include "ui/wrap_rich_text.h"

#include <fmt/format.h>
#include <stdexcept>

#include "lbind/lbind.h"
#include "ui/quarl_demo.h"
#include "ui/quarl_html.h"

namespace vorn {
namespace {

using H = QUARLHTML;
using D = QUARLDemo;
using LinkDelegate = lbind::Delegate<void(std::string, kiln::GameObject*)>;

std::string Html(const H& h) { return h.html(); }
void SetHtml(H& h, std::string html) { h.set_html(std::move(html)); }
int AutoScroll(const H& h) { return static_cast<int>(h.autoScroll); }
void SetAutoScroll(H& h, int type) {
  // The range matches the three values published as AutoScrollType below, so 0 to 2 pass and -1 or
  // 3 throw before the field changes. A new enum value needs both places extended.
  if (type < 0 || type > 2) throw std::invalid_argument(fmt::format("autoScroll {} is no AutoScrollType", type));
  h.autoScroll = static_cast<H::AutoScrollType>(type);
}

void ReturnChild(int type, kiln::GameObject* child) {
  // The call below takes a reference, so a null from the script has to be stopped before it is
  // dereferenced.
  if (!child) throw std::invalid_argument("ReturnChild needs a child");
  H::ReturnChild(type, *child);
}

// This accessor and the ones after it work on the object H::shared() returns, so a write is not
// tied to one view. Values are stored as given, without a range check.
int LineGap() { return H::shared().LINE_GAP; }
void SetLineGap(int gap) { H::shared().LINE_GAP = gap; }
int MaxCacheNum() { return H::shared().MaxCacheNum; }
void SetMaxCacheNum(int n) { H::shared().MaxCacheNum = n; }
int MaxLabelNum() { return H::shared().MaxLabelNum; }
void SetMaxLabelNum(int n) { H::shared().MaxLabelNum = n; }
int MaxSpriteNum() { return H::shared().MaxSpriteNum; }
void SetMaxSpriteNum(int n) { H::shared().MaxSpriteNum = n; }

// A named wrapper type lets the getter recover the script's own function from the std::function.
struct LuaLinkHandler {
  LinkDelegate fn;
  void operator()(const std::string& link, kiln::GameObject* piece) const { fn(link, piece); }
};
LinkDelegate OnLinkClick(const D& d) {
  // An unset callback, or one that C++ code installed, comes back as an empty delegate.
  if (const auto* handler = d.onLinkClick.target<LuaLinkHandler>()) return handler->fn;
  return {};
}
void SetOnLinkClick(D& d, LinkDelegate fn) {
  // An empty delegate clears the callback, so the demo never holds a wrapper around nothing.
  if (fn.empty()) d.onLinkClick = nullptr;
  else d.onLinkClick = LuaLinkHandler{std::move(fn)};
}
// Does nothing while updateTime is off, so a script can stop the clock by clearing that field and
// keep calling this.
void FixedUpdate(D& d) {
  if (d.updateTime) d.UpdateTime();
}
QUARLHTML* GetQuarlHtml(const D& d) { return d.getQuarlHtml(); }

}  // namespace

void RegisterRichText(lbind::State& state) {
  lbind::Module global = state.Global();
  global.Class<kiln::GameObject>("GameObject");
  // _html reaches the stored field directly, while html goes through html() and set_html(); the
  // two names are not interchangeable.
  global.Class<H>("QUARLHTML")
      .Enum("AutoScrollType", {{"MANUAL", 0}, {"AUTO_TOP", 1}, {"AUTO_BOTTOM", 2}})
      .Static<&H::ClearLists>("ClearLists")
      .Static<&H::GetCachedNums>("GetCachedNums")
      .Static<&ReturnChild>("ReturnChild")
      .Static<&H::GetFreeChild>("GetFreeChild")
      .Method<&H::Execute>("Execute")
      .Method<&H::getCompilerHeight>("getCompilerHeight")
      .Method<&H::getDrewHeight>("getDrewHeight")
      .Method<&H::getMaxWidth>("getMaxWidth")
      .Method<&H::getLineNum>("getLineNum")
      .Field<&H::_html>("_html")
      .Property<&Html, &SetHtml>("html")
      .Field<&H::maxLineWidth>("maxLineWidth")
      .Field<&H::maxLineNums>("maxLineNums")
      .Property<&AutoScroll, &SetAutoScroll>("autoScroll")
      .Field<&H::isMergeSameTextChunks>("isMergeSameTextChunks")
      .Field<&H::ignoreSameText>("ignoreSameText")
      .StaticProperty<&LineGap, &SetLineGap>("LINE_GAP")
      .Field<&H::newLineGap>("newLineGap")
      .Field<&H::isArabicFlip>("isArabicFlip")
      .Field<&H::useCache>("useCache")
      .StaticProperty<&MaxCacheNum, &SetMaxCacheNum>("MaxCacheNum")
      .StaticProperty<&MaxLabelNum, &SetMaxLabelNum>("MaxLabelNum")
      .StaticProperty<&MaxSpriteNum, &SetMaxSpriteNum>("MaxSpriteNum");
  // Scripts call the set-up under the name Awake, though the C++ method is SetUp.
  global.Class<D>("QUARLDemo")
      .Method<&D::SetUp>("Awake")
      .Method<&FixedUpdate>("FixedUpdate")
      .Method<&GetQuarlHtml>("getQuarlHtml")
      .Field<&D::updateTime>("updateTime")
      .Property<&OnLinkClick, &SetOnLinkClick>("onLinkClick");
}

}  // namespace vorn
