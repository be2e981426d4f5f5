/*
 * Keeps the list of scenes and turns names into loaded scenes by running their builders. LoadScene
 * only queues a request, which ApplyPendingLoads carries out later, while the async variants hand
 * their work to the engine's async runner; both kinds of load end in Load. Unloading destroys a
 * scene's root objects but keeps its record, so pointers such as active_ stay valid. The scene
 * behind dont_destroy_ is left out of counting, activation and ordinary unloading, and is emptied
 * only at shutdown.
 */
#include "kiln/scene_manager.h"

#include <stdexcept>

#include <fmt/format.h>

#include "kiln/engine.h"

namespace kiln {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
  active_ = &NewScene("Untitled", "", -1);
  active_->loaded_ = true;
  dont_destroy_ = &NewScene("DontDestroyOnLoad", "", -1);
  dont_destroy_->loaded_ = true;
}

// Each scene is allocated on its own, so the returned reference survives growth of scenes_. It
// starts as not loaded; the caller sets loaded_ when it is ready.
Scene& SceneManager::NewScene(std::string name, std::string path, int build_index) {
  auto scene = std::make_unique<Scene>();
  scene->handle_ = next_handle_++;
  scene->name_ = std::move(name);
  scene->path_ = std::move(path);
  scene->build_index_ = build_index;
  scenes_.push_back(std::move(scene));
  return *scenes_.back();
}

void SceneManager::Register(std::string name, Builder builder, std::string path) {
  // The build index is the position of registration: the first entry gets 0.
  int index = static_cast<int>(entries_.size());
  entries_.push_back({std::move(name), std::move(path), std::move(builder), index});
}

// The earliest registered match wins. An empty path is never compared, or a lookup of "" would
// match an entry registered without one.
const SceneManager::Entry* SceneManager::FindEntry(std::string_view name_or_path) const {
  for (auto& e : entries_)
    if (e.name == name_or_path || (!e.path.empty() && e.path == name_or_path)) return &e;
  return nullptr;
}

// Registered entries come before sources, and the first source that returns a builder wins. The
// out parameters are written only on success.
SceneManager::Builder SceneManager::FindBuilder(std::string_view name_or_path, std::string& name,
                                                std::string& path, int& build_index) const {
  if (const Entry* e = FindEntry(name_or_path)) {
    name = e->name;
    path = e->path;
    build_index = e->build_index;
    return e->builder;
  }
  for (auto& source : sources_) {
    if (Builder b = source(name_or_path)) {
      path = std::string(name_or_path);
      // The folder part is cut before the extension, so a dot in a folder name does no harm:
      // "a.b/forest.day.unity" gives "forest.day".
      auto slash = path.find_last_of('/');
      name = slash == std::string::npos ? path : path.substr(slash + 1);
      if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
      build_index = -1;
      return b;
    }
  }
  return {};
}

bool SceneManager::CanLoad(std::string_view name_or_path) const {
  std::string name, path;
  int index = -1;
  return static_cast<bool>(FindBuilder(name_or_path, name, path, index));
}

namespace {
std::string NotFound(std::string_view name) {
  return fmt::format(
      "Scene '{}' couldn't be loaded because it has not been added to the build settings or the "
      "AssetBundle has not been loaded.",
      name);
}
}  // namespace

Scene& SceneManager::CreateScene(std::string name) {
  Scene& scene = NewScene(std::move(name), "", -1);
  scene.loaded_ = true;
  return scene;
}

// An unknown name is reported at the call. Only the name is queued, so ApplyPendingLoads looks the
// builder up again and may still fail if it is gone by then.
void SceneManager::LoadScene(std::string_view name_or_path, LoadSceneMode mode) {
  if (!CanLoad(name_or_path)) {
    engine_.debug().LogError(NotFound(name_or_path));
    return;
  }
  pending_.push_back({std::string(name_or_path), mode});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name_or_path,
                                                             LoadSceneMode mode) {
  std::string name, path;
  int index = -1;
  Builder builder = FindBuilder(name_or_path, name, path, index);
  if (!builder) {
    engine_.debug().LogError(NotFound(name_or_path));
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  // Unlike LoadScene, the builder found now is copied into the job, so later changes to the
  // entries or sources don't affect it.
  engine_.async().Start(op, [this, name, path, index, builder, mode] {
    Load(name, path, index, builder, mode);
    return std::string();
  });
  return op;
}

void SceneManager::ApplyPendingLoads() {
  // The queue is emptied first: a load requested by a builder or event handler waits for the next
  // call instead of growing the vector being walked.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) {
    std::string name, path;
    int index = -1;
    if (Builder builder = FindBuilder(p.name_or_path, name, path, index))
      Load(name, path, index, builder, p.mode);
    else
      engine_.debug().LogError(NotFound(p.name_or_path));
  }
}

void SceneManager::Load(std::string name, std::string path, int build_index, const Builder& builder,
                        LoadSceneMode mode) {
  if (mode == LoadSceneMode::Single) {
    std::vector<Scene*> loaded;  // unloading may create scenes
    for (auto& s : scenes_)
      if (s->loaded_ && s.get() != dont_destroy_) loaded.push_back(s.get());
    for (Scene* s : loaded) Unload(*s);
  }
  Scene& scene = NewScene(std::move(name), std::move(path), build_index);
  // The previous value is put back afterwards, so a load nested in a builder doesn't lose the
  // outer scene.
  Scene* outer = building_;
  building_ = &scene;
  GuardedCall(engine_.dispatch_depth_, engine_.debug(), [&] { return fmt::format("loading scene '{}'", scene.name()); },
              [&] { builder(scene); });
  building_ = outer;
  // Set only after the builder has run; until then the scene isn't counted or found by name, and
  // SetActiveScene refuses it.
  scene.loaded_ = true;
  // An additive load also takes over when the active scene is no longer loaded. activeSceneChanged
  // therefore comes before sceneLoaded.
  if (mode == LoadSceneMode::Single || !active_->loaded_) SetActiveScene(scene);
  sceneLoaded.Invoke(scene, mode);
}

void SceneManager::Unload(Scene& scene) {
  // Works on a copy because destroying objects can change roots_, and checks each one because
  // destroying an earlier root may have taken a later one with it.
  std::vector<Ref<GameObject>> roots(scene.roots_.begin(), scene.roots_.end());
  for (auto& root : roots)
    if (root) engine_.DestroyImmediate(root.get());
  scene.roots_.clear();
  scene.loaded_ = false;
  sceneUnloaded.Invoke(scene);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
  if (!scene.loaded_ || &scene == dont_destroy_ || sceneCount() <= 1) {
    engine_.debug().LogError(fmt::format("Unloading scene '{}' is not possible: {}", scene.name(),
                                         scene.loaded_ ? "it is the last loaded scene" : "it is not loaded"));
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  engine_.async().Start(op, [this, &scene] {
    // Checked again when the job runs, since another load or unload may have come first. Capturing
    // the scene by reference works because records are kept.
    if (!scene.loaded_) return std::string("scene is not loaded");
    Unload(scene);
    // Unload leaves active_ alone, so the earliest created scene still loaded takes over here.
    if (active_ == &scene)
      for (auto& s : scenes_)
        if (s->loaded_ && s.get() != dont_destroy_) {
          SetActiveScene(*s);
          break;
        }
    return std::string();
  });
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  if (Scene* scene = GetSceneByName(name)) return UnloadSceneAsync(*scene);
  engine_.debug().LogError(fmt::format("Unloading scene '{}' is not possible: no loaded scene has that name", name));
  return nullptr;
}

// Throws instead of logging. A child must be detached from its parent before it can move; the
// scene behind dont_destroy_ is accepted as a target, since it counts as loaded.
void SceneManager::MoveGameObjectToScene(GameObject& go, Scene& scene) {
  if (!go.alive()) throw std::invalid_argument("MoveGameObjectToScene: the object is destroyed");
  if (go.transform().parent())
    throw std::invalid_argument(fmt::format("MoveGameObjectToScene: '{}' is not a root object", go.name()));
  if (!scene.isLoaded()) throw std::invalid_argument(fmt::format("MoveGameObjectToScene: scene '{}' is not loaded", scene.name()));
  engine_.MoveToScene(go, scene);
}

// Activating the scene that is already active succeeds without an event. Otherwise active_ changes
// first, so handlers see the new scene, and the previous one they receive may already be unloaded.
bool SceneManager::SetActiveScene(Scene& scene) {
  if (!scene.loaded_ || &scene == dont_destroy_) return false;
  if (active_ == &scene) return true;
  Scene& previous = *active_;
  active_ = &scene;
  activeSceneChanged.Invoke(previous, scene);
  return true;
}

int SceneManager::sceneCount() const {
  int n = 0;
  for (auto& s : scenes_) n += s->loaded_ && s.get() != dont_destroy_ ? 1 : 0;
  return n;
}

Scene* SceneManager::GetSceneAt(int index) const {
  // The index drops only for scenes that pass the first two tests: with A loaded, B unloaded and C
  // loaded, index 1 gives C. A negative or too large index gives null.
  for (auto& s : scenes_)
    if (s->loaded_ && s.get() != dont_destroy_ && index-- == 0) return s.get();
  return nullptr;
}

// Among equal names the earliest created loaded scene wins. Unlike GetSceneAt, this can also
// return the scene behind dont_destroy_.
Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->loaded_ && s->name_ == name) return s.get();
  return nullptr;
}

// Finds unloaded scenes too, so callers must check isLoaded().
Scene* SceneManager::GetSceneByHandle(int handle) const {
  for (auto& s : scenes_)
    if (s->handle_ == handle) return s.get();
  return nullptr;
}

void SceneManager::UnloadAllForShutdown() {
  // Walks by index because destroying objects may create scenes; those are appended and cleared in
  // the same pass. No unload events are sent.
  for (size_t i = 0; i < scenes_.size(); ++i) {
    Scene* s = scenes_[i].get();
    std::vector<Ref<GameObject>> roots(s->roots_.begin(), s->roots_.end());
    for (auto& root : roots)
      if (root) engine_.DestroyImmediate(root.get());
    s->roots_.clear();
    s->loaded_ = false;
  }
  pending_.clear();
}

}  // namespace kiln
