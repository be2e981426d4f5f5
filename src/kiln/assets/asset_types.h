#pragma once
// Every asset class of the engine, and their runtime type names.

#include "kiln/assets/animation_clip.h"
#include "kiln/assets/audio_clip.h"
#include "kiln/assets/font.h"
#include "kiln/assets/material.h"
#include "kiln/assets/mesh.h"
#include "kiln/assets/shader.h"
#include "kiln/assets/sprite.h"
#include "kiln/assets/text_asset.h"
#include "kiln/assets/texture.h"

namespace kiln {

class TypeRegistry;
// Called by the registry itself; idempotent.
void RegisterAssetTypes(TypeRegistry& registry);

}  // namespace kiln
