/*
 * Fills a sprite or texture widget from the path in Url when its component starts. ReadProperties
 * turns authored JSON into the public fields; Start later reads those fields, tests whether the
 * asset is local, and hands one request to a script setter or to ResCache. WriteProperties emits
 * the same keys that ReadProperties accepts. Neither Start keeps a handle to its request or looks
 * at its outcome.
 */
#include "res/async_ui_images.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "lbind/value.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_texture.h"
#include "res/res_cache.h"
#include "res/res_manager.h"
#include "script/lua_manager.h"

namespace vorn {
namespace {

// Indicator settings for asynchronous requests made straight to ResCache; the calls into the
// scripts don't pass them.
constexpr int kIndicatorDepth = 0;
constexpr int kIndicatorOffset = 0;
constexpr float kIndicatorScale = 1.0f;

// A missing or null key reads as empty text, while any other value that isn't a string throws: 5
// is refused rather than turned into "5".
std::string Text(const nlohmann::json& properties, const char* key) {
  auto it = properties.find(key);
  if (it == properties.end() || it->is_null()) return {};
  if (!it->is_string()) throw std::invalid_argument(std::string(key) + " is not text");
  return it->get<std::string>();
}
bool Flag(const nlohmann::json& properties, const char* key) {
  auto it = properties.find(key);
  if (it == properties.end() || it->is_null()) return false;
  if (!it->is_boolean()) throw std::invalid_argument(std::string(key) + " is not true or false");
  return it->get<bool>();
}
// Null for a missing or null key, and also when the reference resolves to no object; only an
// object that fails the cast to T throws.
template <class T>
T* Widget(kiln::Engine& engine, const nlohmann::json& properties, const char* key) {
  auto it = properties.find(key);
  if (it == properties.end() || it->is_null()) return nullptr;
  kiln::Object* object = kiln::ResolveObjectRef(engine, *it);
  auto* widget = dynamic_cast<T*>(object);
  if (object && !widget) throw std::invalid_argument(std::string(key) + " names an object of another kind");
  return widget;
}

// "ui/icons/gold" gives "gold", a path without a slash comes back whole, and one ending in a slash
// gives empty text.
std::string LastSegment(const std::string& url) {
  const size_t slash = url.find_last_of('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

}  // namespace

// --- sprite -----------------------------------------------------------------------------

void AsyncUISprite::Start() {
  if (Url.empty()) return;
  const bool local = ResManager::IsLocalAsset(Url);
  if (LuaManager* lua = LuaManager::Instance()) {
    // The scripts' setters take the asset's name; the local test above
    // still sees the whole path.
    const std::string name = LastSegment(Url);
    kiln::Object* widget = UiSprite.get();
    if (local) lua->CallFunction("vorn.setUISprite", {widget, name, SpriteName});
    else lua->CallFunction("vorn.setUISpriteAsync", {widget, name, SpriteName, nullptr, ShowLoading});
    // Ends here so that ResCache doesn't make a second request for the same widget.
    return;
  }
  if (local) {
    ResCache::SetUISprite(UiSprite.get(), Url, SpriteName);
  } else {
    ResCache::SetUISpriteAsync(UiSprite.get(), Url, SpriteName, nullptr, ShowLoading, kIndicatorDepth,
                               kIndicatorOffset, kIndicatorOffset, kIndicatorScale, false);
  }
}

void AsyncUISprite::ReadProperties(const nlohmann::json& properties) {
  if (!properties.is_object()) throw std::invalid_argument("properties are not an object");
  // Everything is parsed into locals first, since each of these calls can throw; a bad value then
  // leaves all four fields as they were.
  auto url = Text(properties, "Url");
  auto spriteName = Text(properties, "SpriteName");
  auto* widget = Widget<quarl::UISprite>(engine(), properties, "UiSprite");
  const bool showLoading = Flag(properties, "ShowLoading");
  Url = std::move(url);
  SpriteName = std::move(spriteName);
  UiSprite = widget;
  ShowLoading = showLoading;
}

nlohmann::json AsyncUISprite::WriteProperties() const {
  return {{"Url", Url}, {"SpriteName", SpriteName}, {"UiSprite", kiln::ObjectRef(UiSprite.get())},
          {"ShowLoading", ShowLoading}};
}

// --- texture ----------------------------------------------------------------------------

void AsyncUITexture::Start() {
  if (Url.empty()) return;
  const bool local = ResManager::IsLocalAsset(Url);
  LuaManager* lua = LuaManager::Instance();
  kiln::Object* widget = UiTexture.get();
  if (local) {
    // Unlike the sprite setters, the texture setters get the whole Url rather than its last
    // segment.
    if (lua) lua->CallFunction("vorn.setUITexture", {widget, Url});
    else ResCache::SetUITexture(UiTexture.get(), Url);
    return;
  }
  if (lua) {
    lua->CallFunction("vorn.setUITextureAsync", {widget, Url, nullptr, ShowLoading});
  } else {
    ResCache::SetUITextureAsync(UiTexture.get(), Url, nullptr, ShowLoading, kIndicatorDepth, kIndicatorOffset,
                                kIndicatorOffset, kIndicatorScale, false);
  }
}

void AsyncUITexture::ReadProperties(const nlohmann::json& properties) {
  if (!properties.is_object()) throw std::invalid_argument("properties are not an object");
  // Same order as for the sprite: the fields change only after the last check has passed.
  auto url = Text(properties, "Url");
  auto* widget = Widget<quarl::UITexture>(engine(), properties, "UiTexture");
  const bool showLoading = Flag(properties, "ShowLoading");
  Url = std::move(url);
  UiTexture = widget;
  ShowLoading = showLoading;
}

nlohmann::json AsyncUITexture::WriteProperties() const {
  return {{"Url", Url}, {"UiTexture", kiln::ObjectRef(UiTexture.get())}, {"ShowLoading", ShowLoading}};
}

}  // namespace vorn
