/*
 * Stores the installed queue in a slot among the engine's instances, so each engine has its own.
 */
#include "res/download_queue.h"

#include "kiln/engine.h"

namespace vorn {
namespace {

// Owned by the engine's instances; main thread.
struct DownloadQueueSlot {
  std::unique_ptr<DownloadQueue> queue;
};

}  // namespace

// Looks up without creating the slot; the result is also null after SetCurrent was given null.
DownloadQueue* DownloadQueue::Current() {
  auto* slot = kiln::CurrentEngine().instances().Get<DownloadQueueSlot>();
  return slot ? slot->queue.get() : nullptr;
}

void DownloadQueue::SetCurrent(std::unique_ptr<DownloadQueue> queue) {
  kiln::CurrentEngine().instances().GetOrCreate<DownloadQueueSlot>().queue = std::move(queue);
}

}  // namespace vorn
