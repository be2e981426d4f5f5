#pragma once
// The synchronous sprite request that a template already loaded and cached
// answers: what the record's way does (a record taken and given back, the
// loader's reference kept on the widget, an older pending request for the
// widget cancelled, the atlas and sprite name set), without the record's
// round trip through the loader. Every frame refills many widgets this way.
// Main thread only.

#include <string>
#include <string_view>

namespace quarl {
class UISprite;
}

namespace vorn {

// False, having done nothing, when the request must take the record's way:
// no live widget, no cached template for the path, or no clean free record.
bool FillSpriteFromCache(quarl::UISprite* widget, std::string_view path, const std::string& spriteName);

}  // namespace vorn
