/*
 * Turns markup into child labels and sprites. New text or a set changed flag leads to Redraw,
 * which compiles the markup, clears the old children and renders the new ones. The compiler is
 * borrowed in Awake and handed back in OnDestroy, so text set before Awake only marks the view,
 * and Update draws it later. Cleared children go to pools shared by the views of one engine, or
 * are destroyed.
 */
#include "ui/quarl_html.h"

#include <cmath>
#include <fmt/format.h>

#include "core/vorn_log.h"
#include "ext/richtext/child_pool.h"
#include "ext/richtext/compiler.h"
#include "ext/richtext/rich_text_engine.h"
#include "kiln/engine.h"
#include "kiln/routine.h"
#include "kiln/transform.h"
#include "quarl/ui_label.h"
#include "quarl/ui_scroll_view.h"
#include "quarl/ui_sprite.h"

namespace vorn {
namespace {
constexpr std::string_view kTag = "QUARLHTML";
}  // namespace

// Defined here because the header only forward-declares Compiler, and unique_ptr needs the full
// type to delete it.
QUARLHTML::QUARLHTML() = default;
QUARLHTML::~QUARLHTML() = default;

QUARLHTML::Shared& QUARLHTML::shared() { return kiln::CurrentEngine().instances().GetOrCreate<Shared>(); }

void QUARLHTML::Awake() {
  quarl::UIBehaviour::Awake();
  compiler_ = ext::richtext::RichTextEngine::Of(engine()).TakeCompiler();
}

void QUARLHTML::set_html(std::string html) {
  // With ignoreSameText set, equal text is drawn again; without it equal text is skipped, except
  // that setting empty text again still clears the children.
  if (html != _html || ignoreSameText) {
    _html = std::move(html);
    changed = true;
    if (compiler_) Redraw();
  } else if (html.empty()) {
    HideChildren();
  }
}

void QUARLHTML::Update() {
  if (changed && compiler_) Redraw();
}

// Rounded up, so 40.2 becomes 41; without a compiler the answer is 0.
int QUARLHTML::getCompilerHeight() const {
  return compiler_ ? static_cast<int>(std::ceil(compiler_->compiledHeight())) : 0;
}
int QUARLHTML::getDrewHeight() const { return compiler_ ? static_cast<int>(std::ceil(compiler_->drewHeight())) : 0; }
int QUARLHTML::getMaxWidth() const { return compiler_ ? static_cast<int>(std::ceil(compiler_->maxWidth())) : 0; }
int QUARLHTML::getLineNum() const { return compiler_ ? compiler_->lineNum() : 0; }

void QUARLHTML::Redraw() {
  compiler_->mergeSameTextChunks = isMergeSameTextChunks;
  const int width = maxLineWidth > 0 ? maxLineWidth : engine().screen().width;
  if (kiln::Expected<void> compiled = compiler_->Compile(_html, width, newLineGap); !compiled)
    VornLog::Warning(kTag, fmt::format("{}: {}", gameObject().name(), compiled.error()));
  // Must come before Render, or the new children would be cleared along with the old.
  HideChildren();
  compiler_->Render(engine().time().deltaTime(), transform(), maxLineNums);
  // Cleared even when the markup was refused, so Update does not compile and log the same text
  // every frame.
  changed = false;
  if (autoScroll != AutoScrollType::MANUAL) ResetScrollViewAfterFrame();
}

void QUARLHTML::HideChildren() {
  ext::richtext::ChildPool& pool = ext::richtext::ChildPool::Of(engine());
  Shared& statics = engine().instances().GetOrCreate<Shared>();
  int labels = 0, sprites = 0;
  // A copy, since returning a child to its pool moves it out of this parent during the loop.
  const std::vector<kiln::Transform*> children = transform().children();
  for (kiln::Transform* child : children) {
    kiln::GameObject& go = child->gameObject();
    if (!useCache) {
      engine().Destroy(&go);
      continue;
    }
    int type = 0;
    if (go.GetComponent<quarl::UILabel>()) {
      type = ext::richtext::kLabelChild;
      ++labels;
    } else if (go.GetComponent<quarl::UISprite>()) {
      type = ext::richtext::kSpriteChild;
      ++sprites;
    } else {
      engine().Destroy(&go);
      continue;
    }
    if (child->localScale().x <= 0) continue;  // pooled already
    // MaxCacheNum starts at 0, so even with useCache nothing is pooled until it is raised. With 2,
    // a pool holding 1 label takes one more and the next is destroyed.
    if (static_cast<int>(pool.Count(type)) < statics.MaxCacheNum) pool.Return(type, go);
    else engine().Destroy(&go);
  }
  // High-water marks for a single pass: 4 becomes 6 after a pass over 6 labels. Without useCache
  // nothing is counted and they stay as they are.
  statics.MaxLabelNum = std::max(statics.MaxLabelNum, labels);
  statics.MaxSpriteNum = std::max(statics.MaxSpriteNum, sprites);
}

namespace {

// The Ref is a by-value parameter, so it lives in the coroutine across the wait; the view may be
// gone by then, hence the check.
kiln::Routine ResetAtEndOfFrame(kiln::Ref<QUARLHTML> view) {
  co_await kiln::WaitForEndOfFrame();
  if (QUARLHTML* v = view.get())
    if (auto* scroll = v->gameObject().GetComponentInParent<quarl::UIScrollView>()) scroll->ResetPosition();
}

}  // namespace

void QUARLHTML::ResetScrollViewAfterFrame() { StartRoutine(ResetAtEndOfFrame(kiln::Ref<QUARLHTML>(this))); }

void QUARLHTML::OnDestroy() {
  ext::richtext::RichTextEngine::Of(engine()).ReturnCompiler(std::move(compiler_));
}

void QUARLHTML::ReturnChild(int type, kiln::GameObject& child) {
  ext::richtext::ChildPool::Of(child.engine()).Return(type, child);
}

kiln::GameObject* QUARLHTML::GetFreeChild(int type) {
  return ext::richtext::ChildPool::Of(kiln::CurrentEngine()).TakeFree(type);
}

void QUARLHTML::ClearLists() { ext::richtext::ChildPool::Of(kiln::CurrentEngine()).Clear(); }

std::vector<int> QUARLHTML::GetCachedNums() {
  ext::richtext::ChildPool& pool = ext::richtext::ChildPool::Of(kiln::CurrentEngine());
  return {static_cast<int>(pool.Count(ext::richtext::kLabelChild)),
          static_cast<int>(pool.Count(ext::richtext::kSpriteChild))};
}

void QUARLHTML::VisitProperties(quarl::PropertyVisitor& v) {
  quarl::UIBehaviour::VisitProperties(v);
  v.Field("_html", _html);
  v.Field("maxLineWidth", maxLineWidth);
  v.Field("maxLineNums", maxLineNums);
  v.Enum("autoScroll", autoScroll, 3);
  v.Field("isMergeSameTextChunks", isMergeSameTextChunks);
  v.Field("ignoreSameText", ignoreSameText);
  v.Field("newLineGap", newLineGap);
  v.Field("isArabicFlip", isArabicFlip);
  v.Field("useCache", useCache);
}

}  // namespace vorn
