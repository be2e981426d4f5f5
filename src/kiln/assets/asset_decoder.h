#pragma once
// Turns a stored asset file into engine objects, by asset type name. Used by
// packages and by the built-in Resources folder; other layers may add types
// (their decoders run the same way).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kiln/assets/object_template.h"

namespace kiln {

class Engine;
class Object;

inline constexpr uint64_t kDefaultMaxDecodedBytes = uint64_t{256} << 20;
// Renderer slots one pipeline asset may list.
inline constexpr size_t kMaxRendererData = 64;

struct AssetSource {
  std::string name;  // the asset's full name, e.g. "assets/ui/icon.png"
  std::string type;  // "Texture2D", "Material", ...
  std::span<const uint8_t> bytes;
  const nlohmann::json* options = nullptr;  // null or an object
  AssetLookup lookup;                       // for references to other assets
  // When set, the decoder may take these bytes (they back `bytes`).
  std::vector<uint8_t>* movable_bytes = nullptr;
  // What the decoder may allocate beyond `bytes` (a picture's pixels): a
  // small file must not unpack into gigabytes.
  uint64_t max_decoded_bytes = kDefaultMaxDecodedBytes;
};

// The main object first, then its sub-assets (a texture's sprites).
// Empty with `error` set on failure; nothing is left behind then. JSON
// files nest at most kAssetJsonDepth levels.
using AssetDecoder = std::function<std::vector<Object*>(Engine&, const AssetSource&, std::string& error)>;

class AssetDecoders {
 public:
  AssetDecoders();
  void Register(std::string type, AssetDecoder decoder);
  bool Knows(std::string_view type) const;
  std::vector<Object*> Decode(Engine& engine, const AssetSource& source, std::string& error) const;

 private:
  std::unordered_map<std::string, AssetDecoder> decoders_;
};

AssetDecoders& Decoders(Engine& engine);

// The type a file gets when nothing says otherwise, from its extension.
std::string AssetTypeForFile(std::string_view file_name);
// "assets/ui/Icon.png" -> "Icon": the name an asset object gets.
std::string AssetObjectName(std::string_view asset_name);

}  // namespace kiln
