#include "quarl/quarl_types.h"

#include "kiln/type_registry.h"
#include "quarl/spring_panel.h"
#include "quarl/ui_atlas.h"
#include "quarl/ui_button.h"
#include "quarl/ui_camera.h"
#include "quarl/ui_drag_scroll_view.h"
#include "quarl/ui_event_listener.h"
#include "quarl/ui_grid.h"
#include "quarl/ui_input.h"
#include "quarl/ui_label.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_play_sound.h"
#include "quarl/ui_root.h"
#include "quarl/ui_scroll_view.h"
#include "quarl/ui_slider.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_table.h"
#include "quarl/ui_texture.h"
#include "quarl/ui_tweens.h"
#include "quarl/ui_wrap_content.h"

namespace quarl {
namespace {

template <class T>
void Once(kiln::TypeRegistry& types, const char* name) {
  if (!types.FindByName(name)) types.Register<T>(name);
}

}  // namespace

void RegisterQuarlTypes(kiln::TypeRegistry& types) {
  Once<UIRoot>(types, "UIRoot");
  Once<UICamera>(types, "UICamera");
  Once<UIRect>(types, "UIRect");
  Once<UIPanel>(types, "UIPanel");
  Once<UIWidget>(types, "UIWidget");
  Once<UILabel>(types, "UILabel");
  Once<UISprite>(types, "UISprite");
  Once<UITexture>(types, "UITexture");
  Once<UIAtlas>(types, "UIAtlas");
  Once<UIButtonColor>(types, "UIButtonColor");
  Once<UIButton>(types, "UIButton");
  Once<UIEventListener>(types, "UIEventListener");
  Once<UIPlaySound>(types, "UIPlaySound");
  Once<UIProgressBar>(types, "UIProgressBar");
  Once<UISlider>(types, "UISlider");
  Once<UIScrollBar>(types, "UIScrollBar");
  Once<UIScrollView>(types, "UIScrollView");
  Once<UIDragScrollView>(types, "UIDragScrollView");
  Once<UIGrid>(types, "UIGrid");
  Once<UITable>(types, "UITable");
  Once<UIWrapContent>(types, "UIWrapContent");
  Once<UIInput>(types, "UIInput");
  Once<SpringPanel>(types, "SpringPanel");
  Once<UITweener>(types, "UITweener");
  Once<TweenPosition>(types, "TweenPosition");
  Once<TweenRotation>(types, "TweenRotation");
  Once<TweenScale>(types, "TweenScale");
  Once<TweenAlpha>(types, "TweenAlpha");
  Once<TweenColor>(types, "TweenColor");
  Once<TweenWidth>(types, "TweenWidth");
  Once<TweenHeight>(types, "TweenHeight");
}

}  // namespace quarl
