#include "ui/ui_wiring.h"

#include "core/script_apis.h"
#include "ui/wrap_recycling_lists.h"
#include "ui/wrap_rich_text.h"
#include "ui/wrap_ui_sdk_chat.h"

namespace vorn {

void WireUiApis() {
  ScriptApis::Instance().Add("RecyclingLists", RegisterRecyclingLists);
  ScriptApis::Instance().Add("RichText", RegisterRichText);
  ScriptApis::Instance().Add("SdkChat", RegisterSdkChat);
}

}  // namespace vorn
