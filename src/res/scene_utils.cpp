/*
 * Runs scene loads and unloads on top of the engine's scene manager, with all state in one
 * SceneUtilsState per engine. A load raises the upload time slice, then goes to StartEngineLoad,
 * either directly or, for a package scene, through a SceneLoadFinished record that first counts
 * the package. The engine's scene events restore the time slice and give packages back, while each
 * operation's completion handler calls the caller's own callback. Reset raises a generation
 * number, by which late callbacks recognise that they are out of date.
 */
#include "res/scene_utils.h"

#include <map>
#include <utility>

#include "kiln/async_operation.h"
#include "kiln/engine.h"
#include "kiln/quality_settings.h"
#include "kiln/scene_manager.h"
#include "res/abstract_loader.h"
#include "res/res_manager.h"

namespace vorn {
namespace {

// Lives with its engine; subscribes to the scene notifications on first use.
struct SceneUtilsState {
  // Both handlers capture `this`, which is why the destructor removes them and copying is
  // disabled.
  explicit SceneUtilsState(kiln::Engine& owner) : engine(owner) {
    loadedToken = engine.scenes().sceneLoaded.Add([this](kiln::Scene& scene, kiln::LoadSceneMode mode) {
      OnSceneLoaded(scene, mode);
    });
    unloadedToken = engine.scenes().sceneUnloaded.Add([this](kiln::Scene& scene) { OnSceneUnloaded(scene); });
  }
  ~SceneUtilsState() {
    engine.scenes().sceneLoaded.Remove(loadedToken);
    engine.scenes().sceneUnloaded.Remove(unloadedToken);
  }
  SceneUtilsState(const SceneUtilsState&) = delete;
  SceneUtilsState& operator=(const SceneUtilsState&) = delete;

  void OnSceneLoaded(kiln::Scene& scene, kiln::LoadSceneMode mode) {
    // Restored before the listener runs: a listener that starts another load raises the slice
    // again, and restoring afterwards would undo that.
    SceneUtils::RestoreSettings();
    lastLoaded = scene.handle();
    // Called through a copy, since the listener may replace or clear itself while it is running.
    if (auto listener = loadedListener) listener(&scene, mode);
  }

  void OnSceneUnloaded(kiln::Scene& scene) {
    if (auto listener = unloadedListener) listener(&scene);
    // Given back after the listener, so the package is still counted while the listener runs.
    DropPackage(scene.name());
  }

  // One open load of the name's package is over.
  void DropPackage(const std::string& sceneName) {
    auto it = loaderRefs.find(sceneName);
    if (it == loaderRefs.end()) return;
    // Copied out before the erase, which destroys the entry's own pointer.
    std::shared_ptr<AbstractLoader> loader = it->second.Loader;
    // Compares the count from before the decrement. With two open loads the first call leaves 1
    // and keeps the entry, the second erases it; each call releases one loader reference.
    if (it->second.Count-- <= 1) loaderRefs.erase(it);
    if (loader) loader->Release();
  }

  kiln::Engine& engine;
  kiln::Event<kiln::Scene&, kiln::LoadSceneMode>::Token loadedToken = 0;
  kiln::Event<kiln::Scene&>::Token unloadedToken = 0;
  SceneLoadedDelegate loadedListener;
  SceneUnloadedDelegate unloadedListener;
  int backup = SceneUtils::kDefaultUploadTimeSlice;
  bool raised = false;
  std::map<std::string, SceneUtils::LoaderRef> loaderRefs;
  int lastLoaded = 0;
  // Bumped by Reset: callbacks of loads started before it are dropped.
  uint64_t generation = 0;
};

SceneUtilsState& State() {
  kiln::Engine& engine = kiln::CurrentEngine();
  return engine.instances().GetOrCreate<SceneUtilsState>(engine);
}

// The engine's load of a scene whose package (if any) is ready; the
// callback hears of it once. A package scene's count is given back when
// its scene never loads.
void StartEngineLoad(const std::string& sceneName, kiln::LoadSceneMode mode, SceneLoadedDelegate callback,
                     bool fromPackage) {
  SceneUtilsState& state = State();
  auto op = state.engine.scenes().LoadSceneAsync(sceneName, mode);
  // The callback comes last, after the package and the time slice are settled, so it may start a
  // new load itself.
  auto fail = [sceneName, mode, fromPackage](SceneUtilsState& s, const SceneLoadedDelegate& cb) {
    if (fromPackage) s.DropPackage(sceneName);
    SceneUtils::RestoreSettings();
    if (cb) cb(nullptr, mode);
  };
  // With no operation the callback is called with a null scene before this function returns.
  if (!op) {
    fail(state, callback);
    return;
  }
  // Captures the engine and the generation number, and looks the state up again when the operation
  // completes.
  op->AddCompleted([engine = &state.engine, generation = state.generation, mode, fail,
                    callback = std::move(callback)](kiln::AsyncOperation& done) {
    SceneUtilsState& s = engine->instances().GetOrCreate<SceneUtilsState>(*engine);
    // Nothing to give back here: the Reset that changed the generation also cleared the package
    // counts.
    if (s.generation != generation) return;
    if (done.failed()) {
      fail(s, callback);
      return;
    }
    // The scene is found by the handle OnSceneLoaded stored last, so this relies on the
    // sceneLoaded event coming before the operation's completion.
    if (callback) callback(engine->scenes().GetSceneByHandle(s.lastLoaded), mode);
  });
}

}  // namespace

// --- the record ----------------------------------------------------------------------------

void SceneUtils::SceneLoadFinished::OnLoaded(const std::string&, bool isSuccess, const LoaderResult&,
                                             const std::shared_ptr<AbstractLoader>& loader) {
  SceneLoadedDelegate cb = std::move(sceneCallback);
  SceneUtilsState& state = State();
  // Requested before a Reset: the reference is released because no entry will hold it, and neither
  // the callback nor the time slice is touched.
  if (epoch != state.generation) {
    if (loader) loader->Release();
    return;
  }
  if (!isSuccess || !loader) {
    if (loader) loader->Release();
    RestoreSettings();
    if (cb) cb(nullptr, mode);
    return;
  }
  auto it = state.loaderRefs.find(sceneName);
  // A new entry starts at 0 and the increment makes it 1; an existing one keeps its first loader
  // and only counts up. The reference is not released here, since DropPackage does that once per
  // load.
  if (it == state.loaderRefs.end()) it = state.loaderRefs.emplace(sceneName, LoaderRef(loader, 0)).first;
  ++it->second.Count;
  StartEngineLoad(sceneName, mode, std::move(cb), true);
}

void SceneUtils::SceneLoadFinished::Reset() {
  AbstractLoaded::Reset();
  sceneName.clear();
  mode = kiln::LoadSceneMode::Single;
  sceneCallback = nullptr;
  epoch = 0;
}

// --- loading ---------------------------------------------------------------------------

void SceneUtils::LoadScene(const std::string& sceneName, kiln::LoadSceneMode mode, SceneLoadedDelegate callback) {
  // Must come before the start: a load that fails at once restores the slice inside that call, and
  // raising it afterwards would leave it raised.
  ModifySettings();
  StartEngineLoad(sceneName, mode, std::move(callback), false);
}

void SceneUtils::LoadScene(const std::string& sceneName, const std::string& path, kiln::LoadSceneMode mode,
                           SceneLoadedDelegate callback) {
  StartPackageScene(sceneName, path, mode, std::move(callback), static_cast<int>(LoaderMode::Sync));
}

void SceneUtils::LoadSceneAsync(const std::string& sceneName, const std::string& path, kiln::LoadSceneMode mode,
                                SceneLoadedDelegate callback) {
  StartPackageScene(sceneName, path, mode, std::move(callback), static_cast<int>(LoaderMode::Async));
}

void SceneUtils::StartPackageScene(const std::string& sceneName, const std::string& path, kiln::LoadSceneMode mode,
                                   SceneLoadedDelegate callback, int loaderMode) {
  ModifySettings();
  // The record's general callback stays null; OnLoaded uses sceneCallback instead.
  auto& record = AbstractLoaded::AutoNew<SceneLoadFinished>(path, true, nullptr);
  record.sceneName = sceneName;
  record.mode = mode;
  record.sceneCallback = std::move(callback);
  // All fields are set before the request goes out, as a synchronous load may finish inside it.
  // Without the current generation OnLoaded would discard the result.
  record.epoch = State().generation;
  ResManager::LoadScene(path, record, static_cast<LoaderMode>(loaderMode));
}

void SceneUtils::UnloadScene(const std::string& sceneName, SceneUnloadedDelegate callback) {
  SceneUtilsState& state = State();
  kiln::Scene* scene = state.engine.scenes().GetSceneByName(sceneName);
  // An unknown name gives no operation either, so both cases share the failure branch below.
  auto op = scene ? state.engine.scenes().UnloadSceneAsync(*scene) : nullptr;
  if (!op) {
    if (callback) callback(nullptr);
    return;
  }
  // Keeps the handle instead of the scene pointer, which might no longer be valid at completion.
  // The package count is not touched here; OnSceneUnloaded handles it for every unload.
  op->AddCompleted([engine = &state.engine, generation = state.generation, handle = scene->handle(),
                    callback = std::move(callback)](kiln::AsyncOperation& done) {
    SceneUtilsState& s = engine->instances().GetOrCreate<SceneUtilsState>(*engine);
    if (s.generation != generation || !callback) return;
    callback(done.failed() ? nullptr : engine->scenes().GetSceneByHandle(handle));
  });
}

const SceneLoadedDelegate& SceneUtils::SceneLoadedCallback() { return State().loadedListener; }
void SceneUtils::SetSceneLoadedCallback(SceneLoadedDelegate callback) { State().loadedListener = std::move(callback); }
const SceneUnloadedDelegate& SceneUtils::SceneUnloadedCallback() { return State().unloadedListener; }
void SceneUtils::SetSceneUnloadedCallback(SceneUnloadedDelegate callback) {
  State().unloadedListener = std::move(callback);
}

void SceneUtils::ModifySettings() {
  SceneUtilsState& state = State();
  auto& quality = kiln::QualitySettings::Of(state.engine);
  // Only the first of overlapping loads saves the value. With an engine value of 4, the first load
  // saves 4 and sets 8; a second would otherwise save 8 and make the raise permanent.
  if (!state.raised) state.backup = quality.asyncUploadTimeSlice();
  state.raised = true;
  quality.set_asyncUploadTimeSlice(asyncUploadTimeSliceLoadScene);
}

void SceneUtils::RestoreSettings() {
  SceneUtilsState& state = State();
  kiln::QualitySettings::Of(state.engine).set_asyncUploadTimeSlice(state.backup);
  state.raised = false;
}

int SceneUtils::asyncUploadTimeSliceBackup() { return State().backup; }

void SceneUtils::Reset() {
  SceneUtilsState& state = State();
  // Restores only when raised, so a reset with no load running leaves the engine's value alone.
  if (state.raised) RestoreSettings();
  state.loadedListener = nullptr;
  state.unloadedListener = nullptr;
  state.loaderRefs.clear();
  // Makes both kinds of late arrival stale: records still waiting for a package, through their
  // epoch, and engine operations still running. The scene event subscriptions stay in place.
  ++state.generation;
}

// Returns a copy: its Count is a snapshot, and its pointer keeps the loader object alive without
// adding to the count.
std::optional<SceneUtils::LoaderRef> SceneUtils::FindLoaderRef(const std::string& sceneName) {
  SceneUtilsState& state = State();
  auto it = state.loaderRefs.find(sceneName);
  if (it == state.loaderRefs.end()) return std::nullopt;
  return it->second;
}

}  // namespace vorn
