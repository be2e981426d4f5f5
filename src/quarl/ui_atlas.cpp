/*
 * Finds sprites by name and converts the sprite list to JSON and back. Reading checks each entry
 * through ReadSprite and IntOf, which throw std::invalid_argument on a malformed one. Lookups scan
 * the same list from the front, so of two sprites with one name the earlier is found.
 */
#include "quarl/ui_atlas.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace quarl {
namespace {

// An absent key gives 0. The range is tested before get<int>, which narrows without complaint.
int IntOf(const nlohmann::json& j, const char* key) {
  if (!j.contains(key)) return 0;
  if (!j[key].is_number_integer() || j[key] < INT32_MIN || j[key] > INT32_MAX)
    throw std::invalid_argument(std::string("sprites: ") + key + ": expected a 32-bit integer");
  return j[key].get<int>();
}

UISpriteData ReadSprite(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
    throw std::invalid_argument("sprites: expected {\"name\": ...}");
  UISpriteData s;
  s.name = j["name"].get<std::string>();
  s.x = IntOf(j, "x"), s.y = IntOf(j, "y"), s.width = IntOf(j, "width"), s.height = IntOf(j, "height");
  if (j.contains("border")) {
    const auto& b = j["border"];
    if (!b.is_array() || b.size() != 4) throw std::invalid_argument("sprites: border: expected [l, b, r, t]");
    for (const auto& n : b)
      if (!n.is_number_integer() || n < 0 || n > INT32_MAX) throw std::invalid_argument("sprites: border: integers");
    // The array order differs from the order of the struct's fields: [1, 2, 3, 4] gives left 1,
    // bottom 2, right 3 and top 4.
    s.borderLeft = b[0], s.borderBottom = b[1], s.borderRight = b[2], s.borderTop = b[3];
  }
  return s;
}

}  // namespace

kiln::Texture* UIAtlas::texture() const {
  const kiln::Material* material = spriteMaterial.get();
  return material ? material->mainTexture() : nullptr;
}

UISpriteData* UIAtlas::GetSprite(std::string_view name) {
  auto it = std::find_if(spriteList.begin(), spriteList.end(), [&](const UISpriteData& s) { return s.name == name; });
  return it == spriteList.end() ? nullptr : &*it;
}

const UISpriteData* UIAtlas::GetSprite(std::string_view name) const {
  return const_cast<UIAtlas*>(this)->GetSprite(name);
}

void UIAtlas::VisitProperties(PropertyVisitor& v) {
  UIBehaviour::VisitProperties(v);
  v.Field("spriteMaterial", spriteMaterial);
  v.Json(
      "sprites",
      [this] {
        nlohmann::json out = nlohmann::json::array();
        for (const UISpriteData& s : spriteList)
          out.push_back({{"name", s.name},
                         {"x", s.x},
                         {"y", s.y},
                         {"width", s.width},
                         {"height", s.height},
                         {"border", {s.borderLeft, s.borderBottom, s.borderRight, s.borderTop}}});
        return out;
      },
      [this](const nlohmann::json& j) {
        if (!j.is_array()) throw std::invalid_argument("sprites: expected an array");
        // Entries gather in a local list, so if the third of five throws, spriteList stays as it
        // was.
        std::vector<UISpriteData> read;
        read.reserve(j.size());
        for (const auto& s : j) read.push_back(ReadSprite(s));
        spriteList = std::move(read);
      });
}

}  // namespace quarl
