#pragma once
// ResCache: gets assets by resource path and puts them on a target (a UI
// sprite or texture widget, an object that keeps a texture or cubemap).
// Each call takes a loaded record of its kind from the pools, fills it with
// the target and asks ResManager to load; the record applies the result and
// keeps the loader's reference on the target (given back when the target is
// destroyed) or gives it back at once.
//
// Three forms: a synchronous getter (returns the result, none on failure),
// a synchronous setter, and an asynchronous form with a callback, called
// before the call returns when the loader has already completed. Integer
// path and sprite-name arguments are string ids of the Lua string cache.
// Failures leave the target as it was and reach the callback as failure;
// nothing here logs. Main thread only.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "kiln/object.h"
#include "res/load_delegate.h"
#include "res/res_module.h"

namespace kiln {
class Animation;
class AnimationClip;
class Animator;
class AudioClip;
class Cubemap;
class GameObject;
class Light;
struct LightProbes;
class Material;
class Mesh;
class RenderTexture;
class Renderer;
class RuntimeAnimatorController;
class ShaderVariantCollection;
class Sprite;
class SpriteRenderer;
class Texture;
}  // namespace kiln
namespace quarl {
class UISprite;
class UITexture;
class UIWidget;
}  // namespace quarl

namespace vorn {

class MulSpriteAtlas;

class ResCache {
 public:
  // The loading indicator's child name and built-in template.
  static constexpr std::string_view kLoadingSpriteName = "loading_sprite";
  static constexpr std::string_view kLoadingTemplate = "DefaultRes/loading";

  // --- UI widgets ------------------------------------------------------------------
  static void SetUISprite(quarl::UISprite* uiSprite, const std::string& path, const std::string& spriteName);
  static void SetUISprite(quarl::UISprite* uiSprite, int path, int spriteName);
  static void SetUISpriteAsync(quarl::UISprite* uiSprite, const std::string& path, const std::string& spriteName,
                               LoadDelegate callback, bool showLoading, int depth, int offsetX, int offsetY,
                               float scale, bool downloadAsGroup);
  static void SetUITexture(quarl::UITexture* uiTexture, const std::string& path);
  // `scacale` is the indicator's scale.
  static void SetUITextureAsync(quarl::UITexture* uiTexture, const std::string& path, LoadDelegate callback,
                                bool showLoading, int depth, int offsetX, int offsetY, float scacale,
                                bool downloadAsGroup);

  // --- world sprites from multi-sprite atlas templates ---------------------------------
  // The sprite set, or none.
  static kiln::Sprite* SetSprite(kiln::SpriteRenderer* spriteRenderer, const std::string& path,
                                 const std::string& name, int option, int sortingOrder, bool needZOff,
                                 bool needZWrite);
  // `path` and `name` are string ids.
  static kiln::Sprite* SetSprite(kiln::SpriteRenderer* spriteRenderer, int path, int name, int option,
                                 int sortingOrder, bool needZOff, bool needZWrite);
  static void SetSpriteAsync(kiln::SpriteRenderer* spriteRenderer, const std::string& path, const std::string& name,
                             int option, LoadDelegate callback, bool downloadAsGroup, int sortingOrder,
                             bool needZOff, bool needZWrite);
  // The template's atlas, kept referenced by `go`; none when `go` is gone.
  static MulSpriteAtlas* GetMulSpriteAtlas(kiln::GameObject* go, const std::string& path);
  static void GetMulSpriteAtlasAsync(kiln::GameObject* go, const std::string& path, LoadDelegate callback,
                                     bool downloadAsGroup);

  // --- textures, kept referenced by `go` ----------------------------------------------
  static kiln::Texture* LoadTexture(kiln::GameObject* go, const std::string& path);
  static void LoadTextureAsync(kiln::GameObject* go, const std::string& path, LoadDelegate callback);
  static kiln::RenderTexture* LoadRenderTexture(kiln::GameObject* go, const std::string& path);
  static kiln::Cubemap* LoadCubemap(kiln::GameObject* go, const std::string& path);
  // Also makes the cubemap the scene's custom reflection.
  static void SetCubemapAsync(kiln::GameObject* go, const std::string& path, LoadDelegate callback);

  // --- loading indicator ----------------------------------------------------------------
  // A "loading_sprite" child centred on the widget; none is added twice.
  // `depth` 0 puts it just above the widget.
  static void AddLoadingSprite(quarl::UIWidget* widget, int depth, int offsetX, int offsetY, float scale);
  static kiln::GameObject* FindLoadingSprite(quarl::UIWidget* widget);
  static void RemoveLoadingSprite(quarl::UIWidget* widget);

  // --- built-in assets, loaded once per class and path ----------------------------------
  template <class T>
  static T* LoadDefaultAsset(const std::string& path) {
    return dynamic_cast<T*>(LoadDefaultAsset(path, typeid(T)));
  }
  static kiln::Object* LoadDefaultAsset(const std::string& path, std::type_index type);
  static const std::vector<kiln::Object*>& LoadDefaultAllAssets(const std::string& path, std::type_index type);

  static void PrintAllLoadeds();

  // --- objects ----------------------------------------------------------------------------
  // Puts `go` under `parent` (when it exists) with the parent's layer
  // (`layer` -1), the given layer (0 to 31) or its own (anything else), and
  // resets its local transform and activates it. Returns `go`.
  static kiln::GameObject* AddChild(kiln::GameObject* parent, kiln::GameObject* go, int layer = -1);
  // New instances of an object template, named like it. Under a parent the
  // instance holds the loader's reference, or with `Cache...` the parent
  // does (one per parent, however many instances it gets).
  static kiln::GameObject* LoadInstanceGameObject(const std::string& path);
  static kiln::GameObject* AddGameObject(kiln::GameObject* parent, const std::string& path);
  static kiln::GameObject* AddGameObject(kiln::GameObject* parent, int path);
  static void AddGameObjectAsync0(kiln::GameObject* parent, const std::string& path, LoadDelegate callback);
  static void AddGameObjectAsync(kiln::GameObject* parent, int path, LoadDelegate callback);
  static kiln::GameObject* CacheGameObject(kiln::GameObject* parent, const std::string& path);
  static void CacheGameObjectAsync(kiln::GameObject* parent, const std::string& path, LoadDelegate callback);

  // --- animation ----------------------------------------------------------------------------
  static kiln::AnimationClip* AddAnimationClip(kiln::Animation* anim, const std::string& path);
  static kiln::AnimationClip* AddAnimationClip(kiln::Animation* anim, int path);
  static void AddAnimationClipAsync0(kiln::Animation* anim, const std::string& path, LoadDelegate callback);
  static void AddAnimationClipAsync(kiln::Animation* anim, int path, LoadDelegate callback);
  static kiln::RuntimeAnimatorController* SetAnimatorController(kiln::Animator* animator, const std::string& path);
  // Synchronous for a local controller (set, and called back, before the
  // call returns); a package still to be downloaded is waited for.
  static void SetAnimatorControllerAsync(kiln::Animator* animator, const std::string& path, LoadDelegate callback);

  // --- materials ------------------------------------------------------------------------------
  // The material itself goes on the widget or renderer, which keeps the
  // reference; none when a newer request or a direct change superseded it.
  static kiln::Material* SetMaterial(quarl::UIWidget* uiWidget, const std::string& path);
  static kiln::Material* SetMaterial(kiln::Renderer* renderer, const std::string& path);
  // A new copy of the material, its package kept loaded while `go` lives.
  static kiln::Material* LoadInstanceMaterial(kiln::GameObject* go, const std::string& path);

  // --- scene lighting ---------------------------------------------------------------------
  // The lighting data goes to the LightmapBehaviour of `go` (added when
  // missing), which keeps the package loaded while `go` lives.
  static void SetSceneData(kiln::GameObject* go, const std::string& path);
  // The scene's lightmaps become none, and its light probes too.
  static void ClearLightmaps();
  // Null leaves the scene without probes.
  static void SetLightProbes(const kiln::LightProbes* lightProbes);
  // Baked as mixed with a shadow mask, probe occlusion from light 0 and
  // occlusion mask channel 0.
  static void SetLightBaking(kiln::Light* light);
  // Some lightmap of the scene has a shadow mask.
  static bool IsSceneUseShadowmask();

  // --- post-processing, meshes, shader variants, audio -----------------------------------
  static void AddPostProcessing(kiln::GameObject* parent, const std::string& path);
  static void AddPostProcessingAsync(kiln::GameObject* parent, const std::string& path, LoadDelegate callback);
  // Every mesh of the path's entry; none when the load failed.
  static std::optional<std::vector<kiln::Mesh*>> LoadMeshes(kiln::GameObject* go, const std::string& path);
  // Synchronous for a local package, else waits for its download.
  static void LoadMeshesAsync(kiln::GameObject* go, const std::string& path, LoadAllDelegate callback);
  static kiln::ShaderVariantCollection* LoadShaderVariantCollection(kiln::GameObject* go, const std::string& path);
  static void LoadShaderVariantCollectionAsync(kiln::GameObject* go, const std::string& path, LoadDelegate callback);
  // The caller keeps the loader's reference: ReleaseAssets gives it back.
  static kiln::AudioClip* LoadAudioClip(const std::string& path);
  static void LoadAudioClipAsync(const std::string& path, LoadDelegate callback);

  // --- packages ------------------------------------------------------------------------------
  // Every package of the paths, with its dependencies, is loaded.
  static bool CheckAssetsLoaded(const std::vector<std::string>& paths);
  // Gives back one reference of the i-th path's asset loader of the i-th
  // class, only when the caller's own requests hold one (a reference kept
  // by a target is not the caller's); a refused release is logged. Throws
  // std::invalid_argument when `types` is shorter than `paths`.
  static void ReleaseAssets(const std::vector<std::string>& paths, const std::vector<std::type_index>& types);
  // The same for package loaders of package urls.
  static void ReleaseABs(const std::vector<std::string>& paths);
  static void PreloadAssets(const std::string& group, const std::vector<std::string>& paths, LoadDelegate callback);
  static void PreloadABs(const std::string& group, const std::vector<std::string>& abUrls, LoadDelegate callback);
  static void ReleasePreload(const std::string& group);
  static void DownloadAssets(const std::string& group, const std::vector<std::string>& paths,
                             DownloadDelegate callback, DownloadGroupProgressDelegate progressCallback,
                             float interval);
  static void DownloadABs(const std::string& group, const std::vector<std::string>& abUrls,
                          DownloadDelegate callback, DownloadGroupProgressDelegate progressCallback, float interval);
  // The downloads go on; no callback of the group runs any more.
  static void CancelDownload(const std::string& group);

  // --- download switches ------------------------------------------------------------------
  static void SetDownloadEnabled(bool enabled);
  static void SetDownloadSwitchTest(bool test);
  // True unless the test switch is on and downloads are off.
  static bool IsDownloadEnabled();
  static bool DownloadEnabled();
  static bool DownloadSwitchTest();

  // --- downloader and thread-pool settings ---------------------------------------------
  // Connections per server, kept within 1 to 255; a value outside is logged
  // and clamped.
  static void SetHttpMaxConnection(int value);
  static void SetUseThreadDownload(bool enabled);
  static void SetDownloadErrorMsgEnabled(bool enabled);
  static void SetDownloadCounterEnabled(bool enabled);
  static const std::string& GetDownloadErrorMessages();
  static void SetDownloadErrorMessages(const std::string& str);
  static void GetThreadPoolMinNum(int& workerThreads, int& completionPortThreads);
  static void GetThreadPoolMaxNum(int& workerThreads, int& completionPortThreads);
  // False, changing nothing, when a count is below 1 (or above the
  // maximum's limit) or the minimum would exceed the maximum.
  static bool SetThreadPoolMinNum(int workerThreads, int completionPortThreads);
  static bool SetThreadPoolMaxNum(int workerThreads, int completionPortThreads);
};

}  // namespace vorn
