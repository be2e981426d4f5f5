#pragma once
// How the UI layer makes an object from a resource path under a parent: by
// default the resource cache's AddGameObject (which logs what it cannot
// make); tests put their own source in per engine.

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
