#include "res/wrap_web_manager.h"

#include <optional>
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
using Text = std::optional<std::string>;
using Sprite = kiln::Ref<quarl::UISprite>;
using Texture = kiln::Ref<quarl::UITexture>;

void SetUISpriteRGB(Text path, Sprite sprite, Text name) {
  WebManager::SetUISpriteRGB(path.value_or(""), sprite.get(), name.value_or(""));
}
void SetUISpriteRGBA(Text path, Sprite sprite, Text name) {
  WebManager::SetUISpriteRGBA(path.value_or(""), sprite.get(), name.value_or(""));
}
void SetUITextureRGB(Text path, Texture texture, Text name) {
  WebManager::SetUITextureRGB(path.value_or(""), texture.get(), name.value_or(""));
}
void SetUITextureRGBA(Text path, Texture texture, Text name) {
  WebManager::SetUITextureRGBA(path.value_or(""), texture.get(), name.value_or(""));
}
// The utilities' head icons: the RGBA pictures, widget first.
void SetHeadIcon(Sprite sprite, Text path, Text name) {
  WebManager::SetUISpriteRGBA(path.value_or(""), sprite.get(), name.value_or(""));
}
void SetHeadTexture(Texture texture, Text path, Text name) {
  WebManager::SetUITextureRGBA(path.value_or(""), texture.get(), name.value_or(""));
}

}  // namespace

void RegisterWebManager(lbind::State& state) {
  lbind::Module global = state.Global();
  // Declared so the operations can take them; declaring a class again only
  // finds the first declaration, so other registrars may do the same.
  global.Class<quarl::UISprite>("UISprite");
  global.Class<quarl::UITexture>("UITexture");
  global.Class<WebManager>("WebManager")
      .Static<&SetUISpriteRGB>("SetUISpriteRGB")
      .Static<&SetUISpriteRGBA>("SetUISpriteRGBA")
      .Static<&SetUITextureRGB>("SetUITextureRGB")
      .Static<&SetUITextureRGBA>("SetUITextureRGBA");
  global.Class<VornUtils>("VornUtils")
      .Static<&SetHeadIcon>("SetHeadIcon")
      .Static<&SetHeadTexture>("SetHeadTexture");
}

}  // namespace vorn
