/*
 * Ties each listed component class to a string in the type registry passed in, one RegisterOnce
 * call per class. The function keeps no state of its own, so a second registry needs its own call.
 * The strings are written out by hand, so renaming a class does not change the name it is looked
 * up by.
 */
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

void RegisterQuarlTypes(kiln::TypeRegistry& types) {
  types.RegisterOnce<UIRoot>("UIRoot");
  types.RegisterOnce<UICamera>("UICamera");
  // UIRect has no header of its own in the list above; its declaration arrives through one of the
  // others, so trimming those includes can break this line.
  types.RegisterOnce<UIRect>("UIRect");
  types.RegisterOnce<UIPanel>("UIPanel");
  types.RegisterOnce<UIWidget>("UIWidget");
  types.RegisterOnce<UILabel>("UILabel");
  types.RegisterOnce<UISprite>("UISprite");
  types.RegisterOnce<UITexture>("UITexture");
  types.RegisterOnce<UIAtlas>("UIAtlas");
  types.RegisterOnce<UIButtonColor>("UIButtonColor");
  types.RegisterOnce<UIButton>("UIButton");
  types.RegisterOnce<UIEventListener>("UIEventListener");
  types.RegisterOnce<UIPlaySound>("UIPlaySound");
  types.RegisterOnce<UIProgressBar>("UIProgressBar");
  types.RegisterOnce<UISlider>("UISlider");
  types.RegisterOnce<UIScrollBar>("UIScrollBar");
  types.RegisterOnce<UIScrollView>("UIScrollView");
  types.RegisterOnce<UIDragScrollView>("UIDragScrollView");
  types.RegisterOnce<UIGrid>("UIGrid");
  types.RegisterOnce<UITable>("UITable");
  types.RegisterOnce<UIWrapContent>("UIWrapContent");
  types.RegisterOnce<UIInput>("UIInput");
  // SpringPanel::Begin adds this component by its C++ type and does not use this string; the entry
  // serves lookups by name.
  types.RegisterOnce<SpringPanel>("SpringPanel");
  types.RegisterOnce<UITweener>("UITweener");
  types.RegisterOnce<TweenPosition>("TweenPosition");
  types.RegisterOnce<TweenRotation>("TweenRotation");
  types.RegisterOnce<TweenScale>("TweenScale");
  types.RegisterOnce<TweenAlpha>("TweenAlpha");
  types.RegisterOnce<TweenColor>("TweenColor");
  types.RegisterOnce<TweenWidth>("TweenWidth");
  types.RegisterOnce<TweenHeight>("TweenHeight");
}

}  // namespace quarl
