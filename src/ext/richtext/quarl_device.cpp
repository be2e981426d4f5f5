/*
 * Turns one laid-out piece into one widget under the target. Draw takes a pooled or new child,
 * sets the properties the piece decides, then either makes it a link or removes what an earlier
 * link left on it, because a reused child still carries its former state.
 */
#include "ext/richtext/quarl_device.h"

#include "ext/richtext/child_pool.h"
#include "ext/richtext/link_marker.h"
#include "ext/richtext/rich_layout.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "kiln/transform.h"
#include "quarl/ui_button_color.h"
#include "quarl/ui_label.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_tools.h"

namespace ext::richtext {
namespace {

// The widget type is checked as well as the pool's type number, so the reference returned is to a
// real W. A reused child is moved under the target and takes over its layer.
template <class W>
W& Take(int type, const char* name, kiln::Transform& target) {
  kiln::Engine& engine = target.engine();
  kiln::GameObject* go = ChildPool::Of(engine).TakeFree(type);
  if (!go || !go->GetComponent<W>()) {
    go = &quarl::AddChild(target.gameObject());
    go->set_name(name);
    go->AddComponent<W>();
  } else {
    go->transform().SetParent(&target, false);
    go->set_layer(target.gameObject().layer());
  }
  go->transform().set_localScale({1, 1, 1});
  W& widget = *go->GetComponent<W>();
  widget.AddToPanel();
  return widget;
}

// A child that was a link before may still have its button colour, so that is reused; the marker
// is added anew because the pool takes it off on return.
void MarkLink(const Piece& piece, quarl::UIWidget& widget) {
  kiln::GameObject& go = widget.gameObject();
  const RichTextEngine& rich = RichTextEngine::Of(go.engine());
  go.AddComponent<LinkMarker>().linkText = piece.style.link;
  widget.raycastTarget = true;
  quarl::UIButtonColor* colors = go.GetComponent<quarl::UIButtonColor>();
  if (!colors) colors = &go.AddComponent<quarl::UIButtonColor>();
  colors->set_defaultColor(piece.style.color);
  colors->hover = rich.linkHoverColor;
  const kiln::Color c = piece.style.color;
  const float f = rich.linkPressedFactor;
  // Alpha is left out of the factor: at 0.5, (1, 0.8, 0.2, 1) becomes (0.5, 0.4, 0.1, 1).
  colors->pressed = kiln::Color(c.r * f, c.g * f, c.b * f, c.a);
  colors->SetState(quarl::UIButtonColor::State::Normal, true);
}

}  // namespace

// The layout counts y downwards and the scene upwards, so the sign flips: a piece 20 high on a
// line with top 40 and height 32 goes to y = -(40 + 32 - 20) = -52.
void QuarlDevice::Draw(const Piece& piece, float lineHeight, kiln::Transform& target) {
  // Pieces stand on their line's bottom.
  const kiln::Vector3 at(piece.x, -(piece.top + lineHeight - piece.height), 0);
  quarl::UIWidget* widget = nullptr;
  if (piece.kind == Piece::Kind::Text) {
    auto& label = Take<quarl::UILabel>(kLabelChild, "label", target);
    label.set_pivot(quarl::Pivot::TopLeft);
    label.set_overflowMethod(quarl::UILabel::Overflow::ResizeFreely);
    label.set_fontSize(piece.fontSize);
    label.set_rightToLeft(rightToLeft && rightToLeft(target));
    label.set_text(piece.text);
    widget = &label;
  } else {
    auto& sprite = Take<quarl::UISprite>(kSpriteChild, "sprite", target);
    sprite.set_pivot(quarl::Pivot::TopLeft);
    sprite.set_atlas(atlasFor ? atlasFor(piece.image) : nullptr);
    sprite.set_spriteName(piece.image);
    sprite.SetDimensions(static_cast<int>(piece.width), static_cast<int>(piece.height));
    widget = &sprite;
  }
  widget->color = piece.style.color;
  widget->transform().set_localPosition(at);
  if (piece.style.hasLink) {
    MarkLink(piece, *widget);
  } else {
    // A pooled child may have been a link piece before.
    widget->raycastTarget = false;
    if (auto* colors = widget->gameObject().GetComponent<quarl::UIButtonColor>())
      target.engine().DestroyImmediate(colors);
  }
}

}  // namespace ext::richtext
