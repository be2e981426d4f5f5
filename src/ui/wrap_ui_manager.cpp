#include "ui/wrap_ui_manager.h"

#include <cstdint>
#include <string_view>

#include "lbind/lbind.h"
#include "ui/ui_manager.h"

namespace vorn {

void RegisterUIManager(lbind::State& state) {
  using M = UIManager;
  using Str = std::string_view;
  state.Global()
      .Class<M>("UIManager")
      .Static<&M::OpenUIComponent>("OpenUIComponent")
      .Static<&M::Close>("Close")
      .Static<&M::CloseAll>("CloseAll")
      .Static<static_cast<bool (*)(Str)>(&M::IsOpen)>("IsOpen")
      .Static<static_cast<bool (*)(int32_t)>(&M::IsOpen)>("IsOpen");
}

}  // namespace vorn
