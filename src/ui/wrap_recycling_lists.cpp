/*
 * Binds the recycling lists and scroll views to Lua, going through small free functions wherever a
 * plain field or method would not do. Those functions check values that end up as divisors, and
 * they convert between Lua delegates and the std::function callbacks the components hold. A
 * script's callback is wrapped on the way in and unwrapped on the way out, so the component calls
 * Lua without knowing it. A refused value throws before anything is stored.
 */
#include "ui/wrap_recycling_lists.h"

#include <fmt/format.h>
#include <stdexcept>

#include "kiln/engine.h"
#include "lbind/lbind.h"
#include "ui/flexible_wrap_content.h"
#include "ui/multi_row_wrap_content.h"
#include "ui/my_scroll_view.h"
#include "ui/ui_types.h"

namespace vorn {
namespace {

using ItemDelegate = lbind::Delegate<void(kiln::GameObject*, int, int)>;
using ScrollDelegate = lbind::Delegate<void()>;

// A Lua function installed as a callback, kept inside the std::function so
// reading the property gives the script back the function it set.
struct LuaItemHandler {
  // Being a named type matters: std::function::target finds a stored callable only by its exact
  // type, which a lambda would hide from the getter.
  ItemDelegate fn;
  void operator()(kiln::GameObject* item, int wrapIndex, int realIndex) const { fn(item, wrapIndex, realIndex); }
};
struct LuaScrollHandler {
  ScrollDelegate fn;
  void operator()() const { fn(); }
};

template <class Fn>
ItemDelegate GetItemHandler(const Fn& callback) {
  // target gives null both for an unset callback and for one holding another callable, so a
  // handler installed from C++ reads as an empty delegate.
  if (const auto* handler = callback.template target<LuaItemHandler>()) return handler->fn;
  return {};
}
template <class Fn>
void SetItemHandler(Fn& callback, ItemDelegate fn) {
  // Wrapping an empty delegate would leave a std::function that tests as set with nothing behind
  // it, so an empty one clears the callback instead.
  if (fn.empty()) callback = nullptr;
  else callback = LuaItemHandler{std::move(fn)};
}

int CheckedItemSize(int size) {
  // Only zero is refused; -100 passes and is stored unchanged.
  if (size == 0) throw std::invalid_argument("itemSize 0 would divide by zero");
  return size;
}
int CheckedRowNum(int rows) {
  // 1 is the smallest count accepted; 0 and -2 both throw, with the number in the message.
  if (rows <= 0) throw std::invalid_argument(fmt::format("rowNum {} is not a positive number of items", rows));
  return rows;
}

// FlexibleWrapContent
using F = FlexibleWrapContent;
int FItemSize(const F& f) { return f.itemSize; }
// The check runs before the assignment, so a refused size leaves the previous one in place.
void FSetItemSize(F& f, int size) { f.itemSize = CheckedItemSize(size); }
ItemDelegate FOnInitializeItem(const F& f) { return GetItemHandler(f.onInitializeItem); }
void FSetOnInitializeItem(F& f, ItemDelegate fn) { SetItemHandler(f.onInitializeItem, std::move(fn)); }
ScrollDelegate FOnScroll(const F& f) {
  if (const auto* handler = f.onScroll.target<LuaScrollHandler>()) return handler->fn;
  return {};
}
void FSetOnScroll(F& f, ScrollDelegate fn) {
  if (fn.empty()) f.onScroll = nullptr;
  else f.onScroll = LuaScrollHandler{std::move(fn)};
}

// The toolkit's recycling list and the grid on it
using W = quarl::UIWrapContent;
int WItemSize(const W& w) { return w.itemSize; }
void WSetItemSize(W& w, int size) { w.itemSize = CheckedItemSize(size); }
ItemDelegate WOnInitializeItem(const W& w) { return GetItemHandler(w.onInitializeItem); }
void WSetOnInitializeItem(W& w, ItemDelegate fn) { SetItemHandler(w.onInitializeItem, std::move(fn)); }
// Takes the base class by reference, which lets the same function be bound for MultiRowWrapContent
// as well.
void WSort(W& w) { w.SortBasedOnScrollMovement(); }
void WWrap(W& w) { w.WrapContent(); }

using M = MultiRowWrapContent;
int MRowNum(const M& m) { return m.rowNum; }
void MSetRowNum(M& m, int rows) { m.rowNum = CheckedRowNum(rows); }

// The view comes first so that this free function can be bound as a method of UIScrollView.
void MoveRelativeXYZ(quarl::UIScrollView& view, float x, float y, float z) {
  UIScrollViewExt::MoveRelativeXYZ(view, x, y, z);
}

}  // namespace

// Without a current engine only the registration by name is skipped; the Lua classes are bound
// either way.
void RegisterRecyclingLists(lbind::State& state) {
  // The UI components by name too, for the templates the scripts load.
  if (kiln::Engine* engine = kiln::Engine::Current()) RegisterUiTypes(engine->types());
  lbind::Module global = state.Global();
  global.Class<kiln::GameObject>("GameObject");
  // itemSize is a property so that writes pass the zero check; the index limits and flags are
  // plain fields, written without one.
  global.Class<F>("FlexibleWrapContent")
      .Method<&F::SortBasedOnScrollMovement>("SortBasedOnScrollMovement")
      .Method<&F::SortAlphabetically>("SortAlphabetically")
      .Method<&F::WrapContent>("WrapContent")
      .Property<&FItemSize, &FSetItemSize>("itemSize")
      .Field<&F::cullContent>("cullContent")
      .Field<&F::minIndex>("minIndex")
      .Field<&F::maxIndex>("maxIndex")
      .Field<&F::hideInactive>("hideInactive")
      .Property<&FOnInitializeItem, &FSetOnInitializeItem>("onInitializeItem")
      .Property<&FOnScroll, &FSetOnScroll>("onScroll");
  global.Class<W>("UIWrapContent")
      .Method<&WSort>("SortBasedOnScrollMovement")
      .Method<&WWrap>("WrapContent")
      .Property<&WItemSize, &WSetItemSize>("itemSize")
      .Field<&W::cullContent>("cullContent")
      .Field<&W::minIndex>("minIndex")
      .Field<&W::maxIndex>("maxIndex")
      .Field<&W::hideInactive>("hideInactive")
      .Property<&WOnInitializeItem, &WSetOnInitializeItem>("onInitializeItem");
  // rowNum goes through its check, while rowWidth is written directly.
  global.Class<M>("MultiRowWrapContent")
      .Base<W>()
      .Method<&WSort>("SortBasedOnScrollMovement")
      .Method<&WWrap>("WrapContent")
      .Property<&MRowNum, &MSetRowNum>("rowNum")
      .Field<&M::rowWidth>("rowWidth");
  global.Class<quarl::UIScrollView>("UIScrollView").Method<&MoveRelativeXYZ>("MoveRelativeXYZ");
  global.Class<MyScrollView>("MyScrollView").Base<quarl::UIScrollView>();
}

}  // namespace vorn
