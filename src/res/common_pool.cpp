/*
 * Holds the pools' non-template parts: the per-engine manager lookup and the error for a repeated
 * Put.
 */
#include "res/common_pool.h"

#include <string>

#include "kiln/engine.h"
#include "kiln/engine.h"

namespace vorn {
namespace common_pool_detail {

// By the time Put calls this, OnRecyle has already run for the repeat.
void LogRecycledTwice(std::type_index itemClass) {
  kiln::Engine& engine = kiln::CurrentEngine();
  std::string line = "同一个item回收了多次:";
  line.append(engine.types().NameOf(itemClass));
  engine.debug().LogError(line);
}

}  // namespace common_pool_detail

CommonPoolMgr& CommonPoolMgr::Current() { return kiln::CurrentEngine().instances().GetOrCreate<CommonPoolMgr>(); }

}  // namespace vorn
