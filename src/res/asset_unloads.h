#pragma once
// Which engine assets the asset loaders hand out, counted per object: the
// same asset reached through two paths or two type identities is unloaded
// only when the last live loader handing it out is disposed. Only the kinds
// a package does not unload well on its own are unloaded singly: animator
// controllers, audio clips, materials, sprites, text assets, textures of
// any kind, animation clips and scene lighting data. One table per
// engine; main thread only.

#include <typeindex>

namespace kiln {
class Object;
}

namespace vorn {

class AssetUnloads {
 public:
  // Whether an asset of this class is unloaded singly (subclasses count).
  static bool IsUnloadedSingly(const kiln::Object& asset);
  // Whether a list of exactly this type is unloaded singly.
  static bool IsUnloadedSingly(std::type_index type);

  // A live loader hands `asset` out.
  static void Hold(kiln::Object* asset);
  // A loader that handed it out is disposed: unloads it when it was the last.
  static void Drop(kiln::Object* asset);
};

}  // namespace vorn
