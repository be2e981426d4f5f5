#include "ui/ui_wiring.h"

#include "core/script_apis.h"
#include "ui/wrap_recycling_lists.h"
#include "ui/wrap_rich_text.h"

namespace vorn {

void WireUiApis() {
  ScriptApis::Instance().Add("RecyclingLists", RegisterRecyclingLists);
  ScriptApis::Instance().Add("RichText", RegisterRichText);
}

}  // namespace vorn
