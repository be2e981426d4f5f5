#pragma once
// AbstractLoaded: a loaded record, the small object a load request carries
// through a loader instead of arguments. It holds the request's target
// (a widget, a renderer, a parent object ...), what is needed to apply the
// result, the path and the caller's callback. When the load ends the loader
// hands it the result; the record applies it to its target, keeps the
// loader's reference on the target or gives it back, calls the callback and
// goes back to the pool of its class.
//
// Records are taken from and returned to pools kept per class for the
// current engine (last returned, first taken); they are never discarded, so
// a warm request allocates nothing. Main thread only.
//
// A record class derives from this and has a public no-argument
// constructor.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>

#include "res/load_delegate.h"
#include "res/loader_result.h"

namespace kiln {
class Object;
}

namespace vorn {

class AbstractLoader;

class AbstractLoaded {
 public:
  AbstractLoaded() = default;
  AbstractLoaded(const AbstractLoaded&) = delete;
  AbstractLoaded& operator=(const AbstractLoaded&) = delete;
  virtual ~AbstractLoaded() = default;

  // The last free record of T, else a new one (counted); with its path,
  // return rule and callback set. The caller fills the class's own fields.
  template <class T>
  static T& AutoNew(std::string path, bool autoReturn, LoadDelegate callback);
  // Resets the record and puts it back in its pool. A record already there
  // is left alone (logged), so one record never serves two requests.
  static void ReturnLoaded(AbstractLoaded& record);
  // Free and created records per class, into the engine's log.
  static void PrintAll();
  // How many records of the class exist, and how many are free.
  static int32_t Counter(std::type_index recordClass);
  static size_t FreeCount(std::type_index recordClass);

  // The loader's answer. The base gives the loader's reference back at once
  // and calls the callback with the result.
  virtual void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                        const std::shared_ptr<AbstractLoader>& loader);
  // The target whose newest request alone applies its result; none takes
  // no part in the owner tables.
  virtual kiln::Object* GetOwner() const { return nullptr; }
  // Clears the request; each class then clears its own target and result.
  virtual void Reset();

  std::type_index type() const { return type_; }

  bool keepActive = false;  // cleared by Reset; nothing reads it
  // Superseded or cancelled: the result must not touch the target.
  bool isDirty = false;
  // Free in its pool (given back, not taken since).
  bool inPool() const { return in_pool_; }
  // The loader returns the record after OnLoaded; else the requester does.
  bool autoReturn = true;
  std::string path;
  LoadDelegate callback;

 private:
  friend class LoadedPools;
  using Factory = std::unique_ptr<AbstractLoaded> (*)();
  template <class T>
  static std::unique_ptr<AbstractLoaded> Make() {
    return std::make_unique<T>();
  }
  static AbstractLoaded& Take(std::type_index recordClass, Factory make);

  std::type_index type_ = typeid(AbstractLoaded);
  bool pooled_ = false;   // made by AutoNew, owned by the pools
  bool in_pool_ = false;  // free, waiting in its pool
};

template <class T>
T& AbstractLoaded::AutoNew(std::string path, bool autoReturn, LoadDelegate callback) {
  static_assert(std::is_base_of_v<AbstractLoaded, T> && std::is_default_constructible_v<T>);
  AbstractLoaded& record = Take(typeid(T), &Make<T>);
  // Through the base: a class may have a callback of its own.
  record.path = std::move(path);
  record.callback = std::move(callback);
  record.autoReturn = autoReturn;
  return static_cast<T&>(record);
}

}  // namespace vorn
