#pragma once
// Script API of engine textures: the class "Texture2D" with its read-only
// size, `width` and `height` in pixels. Every layer that hands textures to
// scripts calls it, so its textures are never opaque. Call once for every
// new state (again is harmless).

namespace lbind {
class State;
}

namespace vorn {

void RegisterTexture(lbind::State& state);

}  // namespace vorn
