#pragma once
// The record of a request for a new instance of an object template,
// optionally put under a parent that then holds the loader's reference (or
// the instance does). Main thread only.

#include "kiln/game_object.h"
#include "kiln/object.h"
#include "res/abstract_loaded.h"

namespace vorn {

class GameObjectLoaded : public AbstractLoaded {
 public:
  kiln::Ref<kiln::GameObject> go;  // the new instance (the result)
  kiln::Ref<kiln::GameObject> parent;
  bool hasParent = false;      // the instance goes under `parent`, which must then still exist
  bool cacheOnParent = false;  // the parent, not the instance, keeps the reference

  // The callback gets (instance present, instance).
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  void Reset() override;
};

}  // namespace vorn
