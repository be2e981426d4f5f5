#pragma once
// How the UI layer makes an object from a resource path under a parent
// (what the resource cache's AddGameObject does). The resource cache fills
// this in per engine when it is built; until then the default makes nothing
// and logs, so callers see a resource that cannot be made.

#include <memory>
#include <string_view>

namespace kiln {
class Engine;
class GameObject;
class Transform;
}  // namespace kiln

namespace vorn {

class UiResourceObjects {
 public:
  virtual ~UiResourceObjects() = default;
  // None when the resource cannot be made.
  virtual kiln::GameObject* AddGameObject(kiln::Transform* parent, std::string_view path);

  static UiResourceObjects& Of(kiln::Engine& engine);
  static void Set(kiln::Engine& engine, std::shared_ptr<UiResourceObjects> source);
};

}  // namespace vorn
