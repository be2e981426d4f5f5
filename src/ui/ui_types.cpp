/*
 * Registers the UI layer's helper components in a type registry, each under a text name; the
 * screens are registered separately by RegisterScreenTypes.
 */
#include "ui/ui_types.h"

#include "kiln/type_registry.h"
#include "ui/flexible_wrap_content.h"
#include "ui/fonts_manager.h"
#include "ui/language_fonts.h"
#include "ui/multi_row_wrap_content.h"
#include "ui/my_scroll_view.h"
#include "ui/quarl_demo.h"
#include "ui/quarl_html.h"
#include "ui/ui_draw_call_shaders.h"

namespace vorn {

// The strings are the lookup keys for templates and AddComponent(name), so renaming a C++ class
// must leave its string unchanged or existing templates stop finding it.
void RegisterUiTypes(kiln::TypeRegistry& types) {
  types.RegisterOnce<FlexibleWrapContent>("FlexibleWrapContent");
  types.RegisterOnce<MultiRowWrapContent>("MultiRowWrapContent");
  types.RegisterOnce<MyScrollView>("MyScrollView");
  types.RegisterOnce<QUARLHTML>("QUARLHTML");
  types.RegisterOnce<QUARLDemo>("QUARLDemo");
  types.RegisterOnce<FontsManager>("FontsManager");
  types.RegisterOnce<LanguageFonts>("LanguageFonts");
  types.RegisterOnce<UIDrawCallShaders>("UIDrawCallShaders");
  types.RegisterOnce<UIBlitMatHolder>("UIBlitMatHolder");
}

}  // namespace vorn
