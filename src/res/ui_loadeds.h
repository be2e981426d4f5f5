#pragma once
// The records of requests that fill UI widgets: a sprite widget from the
// UI atlas of an object template, a texture widget from a texture. Each
// takes part in the owner tables with its widget, so a newer request for
// the widget, or a direct change of its picture, cancels this one's effect.
// Main thread only.

#include <string>

#include "kiln/object.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_texture.h"
#include "res/abstract_loaded.h"

namespace vorn {

class UISpriteLoaded : public AbstractLoaded {
 public:
  kiln::Ref<quarl::UISprite> uiSprite;
  std::string spriteName;
  bool showLoading = false;  // a loading indicator was put on the widget

  // The callback gets (template present, template) while the widget lives,
  // else (false, none).
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  kiln::Object* GetOwner() const override { return uiSprite.get(); }
  void Reset() override;
};

class UITextureLoaded : public AbstractLoaded {
 public:
  kiln::Ref<quarl::UITexture> uiTexture;
  bool showLoading = false;

  // The callback gets (texture present, texture).
  void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                const std::shared_ptr<AbstractLoader>& loader) override;
  kiln::Object* GetOwner() const override { return uiTexture.get(); }
  void Reset() override;
};

}  // namespace vorn
