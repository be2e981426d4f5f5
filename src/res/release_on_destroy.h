#pragma once
// ReleaseOnDestroy: the loader references that targets hold until they are
// destroyed. An ordinary object keeps them in a keeper component
// (CacheNoClear) added on its first registration; a UI widget keeps them in
// a table per widget that the toolkit empties when the widget is destroyed.
// An object holds at most one reference per loader: a repeated
// registration gives its extra reference back at once.
//
// Loaders are told apart by UID, which is never reused within an engine, so
// a keeper that outlived a restart cannot mistake a new loader for an old
// one. Main thread only.

#include <cstdint>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "kiln/behaviour.h"
#include "kiln/game_object.h"

namespace quarl {
class UIWidget;
}

namespace vorn {

class AbstractLoader;

class ReleaseOnDestroy : public kiln::Behaviour {
 public:
  // The registration of a request's loader on its target: a widget's table
  // when the target's object carries a widget, else its keeper of class T.
  template <class T>
  static void Register(kiln::GameObject& target, const std::shared_ptr<AbstractLoader>& loader);
  template <class T>
  static void Register(kiln::Component& target, const std::shared_ptr<AbstractLoader>& loader);

  static bool TryRegisterUIWidget(kiln::GameObject& go, const std::shared_ptr<AbstractLoader>& loader);
  // True when a registration of `loader` on the object of `widget` would
  // find its reference kept already and give the new one back at once:
  // the widget is its object's first and was last given this loader, and
  // its table was neither emptied nor forgotten since.
  static bool KeepsAlready(const quarl::UIWidget& widget, const AbstractLoader& loader);
  static void RegisterUIWidget(quarl::UIWidget* ui, const std::shared_ptr<AbstractLoader>& loader);
  // Gives back every reference the widget keeps; the toolkit calls it when
  // the widget is destroyed.
  static void OnDestroyUIWidget(quarl::UIWidget& ui);
  // Forgets the widgets' tables without giving anything back: the loaders'
  // full release follows at once.
  static void ClearAll();
  // How many references the widget keeps.
  static size_t UIWidgetLoaderCount(const quarl::UIWidget& ui);

  virtual void Register(const std::shared_ptr<AbstractLoader>& /*loader*/) {}
  virtual void Clear() {}
  void Cache(const std::shared_ptr<AbstractLoader>& /*loader*/) {}
  void UnCache(const std::shared_ptr<AbstractLoader>& loader);

 protected:
  void OnDestroy() override { Clear(); }
  // The references this object keeps, by loader UID.
  std::unordered_map<uint32_t, std::shared_ptr<AbstractLoader>> loaders_;
};

// The keeper of every registration: one reference per loader, all given
// back when its object is destroyed.
class CacheNoClear : public ReleaseOnDestroy {
 public:
  void Register(const std::shared_ptr<AbstractLoader>& loader) override;
  void Clear() override;
  size_t LoaderCount() const { return loaders_.size(); }
};

template <class T>
void ReleaseOnDestroy::Register(kiln::GameObject& target, const std::shared_ptr<AbstractLoader>& loader) {
  static_assert(std::is_base_of_v<ReleaseOnDestroy, T>);
  if (TryRegisterUIWidget(target, loader)) return;
  T* keeper = target.GetComponent<T>();
  if (!keeper) keeper = &target.AddComponent<T>();
  keeper->Register(loader);
}

template <class T>
void ReleaseOnDestroy::Register(kiln::Component& target, const std::shared_ptr<AbstractLoader>& loader) {
  Register<T>(target.gameObject(), loader);
}

}  // namespace vorn
