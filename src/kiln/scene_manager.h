#pragma once
// Scenes: registered by name with a builder that fills them, loaded single
// or additive, synchronously (on the next frame, as the engine does) or
// asynchronously with progress.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/async_operation.h"
#include "kiln/event.h"
#include "kiln/scene.h"

namespace kiln {

class Engine;

class SceneManager {
 public:
  // Fills a scene being loaded; objects it creates land in that scene.
  using Builder = std::function<void(Scene&)>;
  // Finds a builder for a scene name or path that is not registered
  // (for example scenes stored in asset packages).
  using Source = std::function<Builder(std::string_view name_or_path)>;

  explicit SceneManager(Engine& engine);

  void Register(std::string name, Builder builder, std::string path = {});
  void AddSource(Source source) { sources_.push_back(std::move(source)); }
  bool CanLoad(std::string_view name_or_path) const;

  // Empty, loaded, not active.
  Scene& CreateScene(std::string name);
  // Logs an error and does nothing when the scene is unknown.
  void LoadScene(std::string_view name_or_path, LoadSceneMode mode = LoadSceneMode::Single);
  // Null (and an error log) when the scene is unknown.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name_or_path,
                                                 LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);
  // Null (and an error log) when no loaded scene has that name.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
  // Moves a root object, children and all, into a loaded scene. Misuse
  // throws std::invalid_argument: an object with a parent, a dead object,
  // or a scene that is not loaded.
  void MoveGameObjectToScene(GameObject& go, Scene& scene);

  Scene& GetActiveScene() const { return *active_; }
  bool SetActiveScene(Scene& scene);
  int sceneCount() const;  // loaded scenes, without the kept-objects scene
  Scene* GetSceneAt(int index) const;
  Scene* GetSceneByName(std::string_view name) const;
  Scene* GetSceneByHandle(int handle) const;
  Scene& dont_destroy_scene() { return *dont_destroy_; }

  Event<Scene&, LoadSceneMode> sceneLoaded;
  Event<Scene&> sceneUnloaded;
  Event<Scene&, Scene&> activeSceneChanged;

  // Engine hooks.
  void ApplyPendingLoads();  // at the start of a frame
  Scene* building() const { return building_; }
  void UnloadAllForShutdown();

 private:
  struct Entry {
    std::string name;
    std::string path;
    Builder builder;
    int build_index;
  };
  const Entry* FindEntry(std::string_view name_or_path) const;
  Builder FindBuilder(std::string_view name_or_path, std::string& name, std::string& path,
                      int& build_index) const;
  Scene& NewScene(std::string name, std::string path, int build_index);
  void Load(std::string name, std::string path, int build_index, const Builder& builder,
            LoadSceneMode mode);
  void Unload(Scene& scene);

  Engine& engine_;
  std::vector<Entry> entries_;
  std::vector<Source> sources_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  Scene* dont_destroy_ = nullptr;
  Scene* building_ = nullptr;
  int next_handle_ = 1;
  struct PendingLoad {
    std::string name_or_path;
    LoadSceneMode mode;
  };
  std::vector<PendingLoad> pending_;
};

}  // namespace kiln
