#pragma once
// Pictures that scripts downloaded into the persistent data folder, shown
// on UI widgets: on a sprite widget through a one-sprite atlas of its own,
// on a texture widget as its main texture. Pictures are cached by name
// (WebAtlas, WebTexture) until Reset. A failure of any kind leaves the
// widget as it was; an empty argument or a missing widget is simply
// nothing to do, while a picture that cannot be made (missing, unreadable,
// undecodable or too large file, a path out of the folder) logs a warning
// tagged with the cache's class. Main thread.

#include <string>

#include "kiln/assets/texture.h"

namespace quarl {
class UISprite;
class UITexture;
}  // namespace quarl

namespace vorn {

class WebManager {
 public:
  static void SetUISpriteRGB(const std::string& filePath, quarl::UISprite* uiSprite, const std::string& spriteName);
  static void SetUISpriteRGBA(const std::string& filePath, quarl::UISprite* uiSprite, const std::string& spriteName);
  static void SetUITextureRGB(const std::string& filePath, quarl::UITexture* uiTexture,
                              const std::string& textureName);
  static void SetUITextureRGBA(const std::string& filePath, quarl::UITexture* uiTexture,
                               const std::string& textureName);

  // Replaces every UI atlas on the widget's object (the old ones go at the
  // end of the frame) with a new one holding only this picture's sprite.
  static void SetUISpriteWithFormat(const std::string& filePath, quarl::UISprite* uiSprite,
                                    const std::string& spriteName, kiln::TextureFormat textureFormat);
  static void SetUITextureWithFormat(const std::string& filePath, quarl::UITexture* uiTexture,
                                     const std::string& textureName, kiln::TextureFormat textureFormat);

  // Forgets the cached pictures; widgets that show them keep them.
  static void Reset();
};

}  // namespace vorn
