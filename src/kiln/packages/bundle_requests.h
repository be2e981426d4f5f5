#pragma once
// Asynchronous package operations. Each completes on a later frame (the
// engine's AsyncRunner decides how many; tests set it and inject failures),
// or at once when its result is read while still pending, as the engine
// does. Awaitable from routines with co_await kiln::WaitFor(request).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kiln/async_operation.h"
#include "kiln/object.h"
#include "kiln/packages/asset_load_result.h"

namespace kiln {

class AssetBundle;
class Engine;

// An operation whose work runs once: on its last frame or when forced.
class PendingOperation : public AsyncOperation {
 public:
  using Work = std::function<std::string()>;  // returns "" or an error text; runs once
  // Queues the work on the engine's runner.
  static void Begin(Engine& engine, const std::shared_ptr<PendingOperation>& op, Work work);
  // Runs the work now if the operation is still pending.
  void CompleteNow();

 private:
  // Running out of memory fails the operation instead of the frame.
  std::string RunWork();
  Work work_;
};

class AssetBundleCreateRequest : public PendingOperation {
 public:
  // Completes a pending request first; null when the open failed.
  AssetBundle* assetBundle();

 private:
  friend class AssetBundle;
  Ref<AssetBundle> bundle_;
};

class AssetBundleRequest : public PendingOperation {
 public:
  // Completes a pending request first; null when nothing matched.
  Object* asset();
  std::vector<Object*> allAssets();
  // The matching entries that failed to load; empty for a whole load.
  const std::vector<EntryFailure>& failedEntries();

  // Producer side.
  void AddResult(Object* object) { assets_.emplace_back(object); }
  void AddFailure(EntryFailure failure) { failed_.push_back(std::move(failure)); }

 private:
  std::vector<Ref<Object>> assets_;
  std::vector<EntryFailure> failed_;
};

}  // namespace kiln
