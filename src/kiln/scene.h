#pragma once

#include <string>
#include <vector>

namespace kiln {

class GameObject;

enum class LoadSceneMode : int { Single = 0, Additive = 1 };

// A loaded (or once loaded) scene. Records of unloaded scenes are kept with
// isLoaded false, so a Scene& never dangles.
class Scene {
 public:
  int handle() const { return handle_; }
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  int buildIndex() const { return build_index_; }
  bool isLoaded() const { return loaded_; }
  bool IsValid() const { return handle_ != 0; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }

 private:
  friend class SceneManager;
  friend class Engine;
  friend class Transform;
  int handle_ = 0;
  std::string name_;
  std::string path_;
  int build_index_ = -1;
  bool loaded_ = false;
  std::vector<GameObject*> roots_;
};

}  // namespace kiln
