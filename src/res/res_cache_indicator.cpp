#include <map>
#include <utility>

#include "kiln/assets/resources.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_tools.h"
#include "quarl/ui_widget.h"
#include "res/res_cache.h"

namespace vorn {
namespace {

// The built-in assets of the current engine, loaded once per class and path
// (a missing one is kept as none and not searched again).
struct DefaultRes {
  std::map<std::pair<std::type_index, std::string>, kiln::Ref<kiln::Object>> one;
  std::map<std::pair<std::type_index, std::string>, std::vector<kiln::Object*>> all;
};

DefaultRes& Defaults() { return kiln::CurrentEngine().instances().GetOrCreate<DefaultRes>(); }

// Where the indicator's centre falls from the widget's pivot, in halves
// of the widget's size: x from the left, y from the top.
struct PivotSign {
  int x;
  int y;
};
constexpr PivotSign kPivotSigns[quarl::kPivotCount] = {
    {1, -1}, {0, -1}, {-1, -1},  // top-left, top, top-right
    {1, 0},  {0, 0},  {-1, 0},   // left, centre, right
    {1, 1},  {0, 1},  {-1, 1},   // bottom-left, bottom, bottom-right
};

}  // namespace

kiln::Object* ResCache::LoadDefaultAsset(const std::string& path, std::type_index type) {
  DefaultRes& defaults = Defaults();
  auto [it, added] = defaults.one.try_emplace({type, path});
  if (added) it->second = kiln::Resources::Load(kiln::CurrentEngine(), path, type);
  return it->second.get();
}

const std::vector<kiln::Object*>& ResCache::LoadDefaultAllAssets(const std::string& path, std::type_index type) {
  DefaultRes& defaults = Defaults();
  auto [it, added] = defaults.all.try_emplace({type, path});
  if (added) it->second = kiln::Resources::LoadAll(kiln::CurrentEngine(), path, type);
  return it->second;
}

kiln::GameObject* ResCache::FindLoadingSprite(quarl::UIWidget* widget) {
  if (!widget) return nullptr;
  for (kiln::Transform* child : widget->transform().children())
    if (child->gameObject().name() == kLoadingSpriteName) return &child->gameObject();
  return nullptr;
}

void ResCache::AddLoadingSprite(quarl::UIWidget* widget, int depth, int offsetX, int offsetY, float scale) {
  if (!widget || FindLoadingSprite(widget)) return;
  auto* loading = LoadDefaultAsset<kiln::GameObject>(std::string(kLoadingTemplate));
  if (!loading) return;
  kiln::GameObject& child = quarl::AddChild(widget->gameObject(), *loading);
  child.set_name(std::string(kLoadingSpriteName));
  const int hw = widget->width() >> 1;
  const int hh = widget->height() >> 1;
  const PivotSign sign = kPivotSigns[static_cast<int>(widget->pivot())];
  kiln::Transform& at = child.transform();
  const float z = widget->transform().localPosition().z;
  at.set_localPosition({static_cast<float>(sign.x * hw + offsetX), static_cast<float>(sign.y * hh + offsetY), z});
  at.set_localScale({scale, scale, 1});
  if (auto* sprite = child.GetComponent<quarl::UISprite>())
    sprite->set_depth(depth == 0 ? widget->depth() + 1 : depth);
}

void ResCache::RemoveLoadingSprite(quarl::UIWidget* widget) {
  kiln::GameObject* child = FindLoadingSprite(widget);
  if (!child) return;
  // Destruction waits for the end of the frame; out of the widget at once,
  // so a new indicator can be added in the same frame.
  child->SetActive(false);
  child->transform().SetParent(nullptr);
  child->engine().Destroy(child);
}

}  // namespace vorn
