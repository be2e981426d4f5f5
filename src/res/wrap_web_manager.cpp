#include "res/wrap_web_manager.h"

#include <string>

#include "core/vorn_utils.h"
#include "kiln/object.h"
#include "lbind/lbind.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_texture.h"
#include "res/web_manager.h"

namespace vorn {
namespace {

// A nil text counts as empty and a destroyed widget as missing: both leave
// the widget alone instead of raising.
using Text = lbind::NilAsEmpty<std::string>;
using Sprite = kiln::Ref<quarl::UISprite>;
using Texture = kiln::Ref<quarl::UITexture>;
using SpritePicture = void(Text, Sprite, Text);
using TexturePicture = void(Text, Texture, Text);

// The utilities' head icons: the RGBA pictures, widget first.
void SetHeadIcon(Sprite sprite, Text path, Text name) {
  WebManager::SetUISpriteRGBA(path, sprite.get(), name);
}
void SetHeadTexture(Texture texture, Text path, Text name) {
  WebManager::SetUITextureRGBA(path, texture.get(), name);
}

}  // namespace

void RegisterWebManager(lbind::State& state) {
  using lbind::As;
  lbind::Module global = state.Global();
  // Declared so the operations can take them; declaring a class again only
  // finds the first declaration, so other registrars may do the same.
  global.Class<quarl::UISprite>("UISprite");
  global.Class<quarl::UITexture>("UITexture");
  global.Class<WebManager>("WebManager")
      .Static<As<SpritePicture, &WebManager::SetUISpriteRGB>>("SetUISpriteRGB")
      .Static<As<SpritePicture, &WebManager::SetUISpriteRGBA>>("SetUISpriteRGBA")
      .Static<As<TexturePicture, &WebManager::SetUITextureRGB>>("SetUITextureRGB")
      .Static<As<TexturePicture, &WebManager::SetUITextureRGBA>>("SetUITextureRGBA");
  global.Class<VornUtils>("VornUtils")
      .Static<&SetHeadIcon>("SetHeadIcon")
      .Static<&SetHeadTexture>("SetHeadTexture");
}

}  // namespace vorn
