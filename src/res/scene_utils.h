#pragma once
// SceneUtils: scenes loaded and unloaded by name for the scripts, built in
// or from a package. A package scene's package loader is kept per scene
// name, counted per open load, and given back once per unload, so a
// package stays open while any scene loaded from it is. While a load runs
// the engine's upload time slice is raised; the value it had before the
// first of overlapping loads comes back when a scene has loaded or a load
// failed.
//
// Every load and unload reports to its own callback, once: a load with the
// loaded scene (or none when it failed), an unload with the scene. The two
// listeners that scripts may set hear every scene the engine loads or
// unloads, whoever asked.
//
// Also: scene queries, shadow and light-probe helpers, 2D overlaps and 3D
// ray casts with unlimited length over the default layers. State belongs to
// the current engine. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kiln/math/ray.h"
#include "kiln/math/vector2.h"
#include "kiln/math/vector3.h"
#include "kiln/raycast_hit.h"
#include "kiln/scene.h"
#include "res/abstract_loaded.h"

namespace kiln {
class Collider;
class Collider2D;
class GameObject;
}  // namespace kiln

namespace vorn {

class AbstractLoader;

// A null scene: the load failed.
using SceneLoadedDelegate = std::function<void(kiln::Scene* scene, kiln::LoadSceneMode mode)>;
using SceneUnloadedDelegate = std::function<void(kiln::Scene* scene)>;

class SceneUtils {
 public:
  static constexpr int kDefaultUploadTimeSlice = 2;
  static constexpr int asyncUploadTimeSliceLoadScene = 8;

  // The package of one open scene name and how many loads of it are open.
  struct LoaderRef {
    LoaderRef(std::shared_ptr<AbstractLoader> loader, int count) : Loader(std::move(loader)), Count(count) {}
    std::shared_ptr<AbstractLoader> Loader;
    int Count;
  };

  // The record a package scene's load carries; when the package is ready
  // it counts the package for the scene name and starts the scene's load.
  class SceneLoadFinished : public AbstractLoaded {
   public:
    std::string sceneName;
    kiln::LoadSceneMode mode = kiln::LoadSceneMode::Single;
    SceneLoadedDelegate sceneCallback;
    // The reset the request was made after; an older one does nothing.
    uint64_t epoch = 0;

    void OnLoaded(const std::string& url, bool isSuccess, const LoaderResult& resultObj,
                  const std::shared_ptr<AbstractLoader>& loader) override;
    void Reset() override;
  };

  // --- loading --------------------------------------------------------------------
  // A scene built into the application.
  static void LoadScene(const std::string& sceneName, kiln::LoadSceneMode mode, SceneLoadedDelegate callback);
  // A scene of the package holding `path`, the package loaded synchronously
  // or asynchronously; a package that fails ends in a failed callback.
  static void LoadScene(const std::string& sceneName, const std::string& path, kiln::LoadSceneMode mode,
                        SceneLoadedDelegate callback);
  static void LoadSceneAsync(const std::string& sceneName, const std::string& path, kiln::LoadSceneMode mode,
                             SceneLoadedDelegate callback);
  // The callback gets the scene once it is unloaded, or none when no loaded
  // scene has that name or it cannot be unloaded.
  static void UnloadScene(const std::string& sceneName, SceneUnloadedDelegate callback);

  static const SceneLoadedDelegate& SceneLoadedCallback();
  static void SetSceneLoadedCallback(SceneLoadedDelegate callback);
  static const SceneUnloadedDelegate& SceneUnloadedCallback();
  static void SetSceneUnloadedCallback(SceneUnloadedDelegate callback);

  // Raises the upload time slice, saving the engine's value unless a load
  // already raised it; Restore puts the saved value back.
  static void ModifySettings();
  static void RestoreSettings();
  static int asyncUploadTimeSliceBackup();

  // Drops the listeners, the pending callbacks and the package counts (the
  // loaders are not released: the loader layer's reset drops them).
  static void Reset();

  // The package count of a scene name, if any.
  static std::optional<LoaderRef> FindLoaderRef(const std::string& sceneName);

  // --- scene queries --------------------------------------------------------------
  static kiln::Scene* CreateScene(const std::string& sceneName);
  static bool SetActiveScene(kiln::Scene* scene);
  static kiln::Scene* GetSceneByName(const std::string& sceneName);
  static int GetSceneCount();
  static kiln::Scene* GetSceneAt(int index);
  // A root object into a loaded scene; anything else does nothing.
  static void MoveGameObjectToScene(kiln::GameObject* go, kiln::Scene* scene);
  static void MoveGameObjectToScene(kiln::GameObject* go, const std::string& sceneName);
  static bool HasLoadedScene(const std::string& sceneName);

  // --- shadows and light probes -------------------------------------------------
  static void SetGlobalShadowColor(float r, float g, float b, float a);
  // Every active skinned-mesh renderer under `go`, itself included.
  static void SetLightProbeEnable(kiln::GameObject* go, bool enable);
  static void SetGlobalShadowDirAndShader(float x, float y, float z, bool enable);
  static void SetGlobalShadowCameraEnable(bool isEnable);

  // --- 2D overlaps ------------------------------------------------------------------
  static kiln::Collider2D* OverlapCircle(const kiln::Vector2& point, float radius);
  static std::vector<kiln::Collider2D*> OverlapCircleAll(const kiln::Vector2& point, float radius);
  static std::vector<kiln::Collider2D*> OverlapCircleAll(const kiln::Vector2& point, float radius, int layerMask);

  // --- 3D ray casts -------------------------------------------------------------------
  static kiln::GameObject* RayCastIn3D(const kiln::Ray& ray);
  static kiln::GameObject* RayCastIn3DXYZ(float ox, float oy, float oz, float dx, float dy, float dz);
  // An empty record when nothing is hit.
  static kiln::RaycastHit RayCastHitInfo(const kiln::Ray& ray);
  static bool RayCastHitInfoPoint(float ox, float oy, float oz, float dx, float dy, float dz, float& x, float& y,
                                  float& z);
  static kiln::Collider* RayCastHitInfoCollider(float ox, float oy, float oz, float dx, float dy, float dz);
  static bool RayCastHitInfoNormal(float ox, float oy, float oz, float dx, float dy, float dz, float& x, float& y,
                                   float& z);
  static kiln::Collider* RayCastHitInfos(float ox, float oy, float oz, float dx, float dy, float dz, float& px,
                                         float& py, float& pz, float& nx, float& ny, float& nz);
  // None when nothing is hit.
  static std::optional<std::string> RayCastHitInfoName(float ox, float oy, float oz, float dx, float dy, float dz);
  // None when nothing is hit or the object hit has no parent.
  static std::optional<std::string> RayCastHitInfoParentName(float ox, float oy, float oz, float dx, float dy,
                                                             float dz);
  static std::vector<kiln::Collider*> RayCastHitInfoColliders(float ox, float oy, float oz, float dx, float dy,
                                                              float dz);

 private:
  static void StartPackageScene(const std::string& sceneName, const std::string& path, kiln::LoadSceneMode mode,
                                SceneLoadedDelegate callback, int loaderMode);
};

}  // namespace vorn
