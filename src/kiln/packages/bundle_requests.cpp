/*
 * Runs each request's stored work once, either from the engine's runner after Begin or early, when
 * a getter forces it through CompleteNow. Getters complete the request before touching its
 * results, so reading a pending one does the whole load inside that call.
 */
#include "kiln/packages/bundle_requests.h"

#include <new>

#include "kiln/engine.h"
#include "kiln/packages/asset_bundle.h"

namespace kiln {

void PendingOperation::Begin(Engine& engine, const std::shared_ptr<PendingOperation>& op, Work work) {
  op->work_ = std::move(work);
  // The runner owns the operation until it completes, so the raw pointer
  // stays valid for the job's life.
  engine.async().Start(op, [raw = op.get()] { return raw->RunWork(); });
}

std::string PendingOperation::RunWork() {
  if (!work_) return {};
  // Taken out and cleared before it is called, so a nested or later RunWork finds nothing and
  // returns "".
  Work work = std::move(work_);
  work_ = nullptr;
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return "not enough memory to finish the load";
  }
}

void PendingOperation::CompleteNow() {
  if (!isDone()) Complete(RunWork());
}

AssetBundle* AssetBundleCreateRequest::assetBundle() {
  CompleteNow();
  return bundle_.get();
}

Object* AssetBundleRequest::asset() {
  CompleteNow();
  // References that test false are skipped, so this may be a later result than the first one
  // added.
  for (auto& ref : assets_)
    if (ref) return ref.get();
  return nullptr;
}

const std::vector<EntryFailure>& AssetBundleRequest::failedEntries() {
  CompleteNow();
  return failed_;
}

std::vector<Object*> AssetBundleRequest::allAssets() {
  CompleteNow();
  std::vector<Object*> out;
  for (auto& ref : assets_)
    if (ref) out.push_back(ref.get());
  return out;
}

}  // namespace kiln
