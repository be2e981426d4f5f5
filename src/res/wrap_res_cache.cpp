/*
 * Publishes the resource API to scripts as ResCache and ResManager. Many rows go through As, which
 * states the signature scripts see beside the C++ function it forwards to; object pointers appear
 * there as kiln::Ref and strings as Text. The helpers at the top cover what a signature cannot
 * express: class names, a shorter argument list and paired results. RegisterResCache also
 * registers classes whose objects pass through its functions, and RegisterResManager adds the
 * loader class, the download states and the names of the load delegates.
 */
#include "res/wrap_res_cache.h"

#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "core/wrap_texture.h"
#include "kiln/animation.h"
#include "kiln/assets/animation_clip.h"
#include "kiln/assets/audio_clip.h"
#include "kiln/assets/cubemap.h"
#include "kiln/assets/mesh.h"
#include "kiln/assets/shader_variant_collection.h"
#include "kiln/assets/texture.h"
#include "kiln/light.h"
#include "kiln/render_texture.h"
#include "kiln/rendering.h"
#include "quarl/ui_widget.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "lbind/lbind.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_texture.h"
#include "res/abstract_loader.h"
#include "res/res_cache.h"
#include "res/res_manager.h"
#include "res/sprite_atlas.h"

namespace vorn {
namespace {

// A nil text counts as empty and a destroyed target as missing: the request
// then fails through its callback instead of raising.
using Text = lbind::NilAsEmpty<std::string>;
using Texts = std::vector<std::string>;
using Go = kiln::Ref<kiln::GameObject>;
using Sprite = kiln::Ref<quarl::UISprite>;
using Texture = kiln::Ref<quarl::UITexture>;
using Widget = kiln::Ref<quarl::UIWidget>;
using Anim = kiln::Ref<kiln::Animation>;
using Animator = kiln::Ref<kiln::Animator>;
using WorldSprite = kiln::Ref<kiln::SpriteRenderer>;

// Asset classes by their registered names ("Texture2D", "AudioClip" ...).
void ReleaseAssets(const Texts& paths, const Texts& typeNames) {
  // The names are all resolved before anything is released, so an unknown one leaves the assets
  // untouched. With {"AudioClip", "NoSuch"} the first name is found and stored, the second throws,
  // and ResCache::ReleaseAssets is not reached.
  std::vector<std::type_index> types;
  types.reserve(typeNames.size());
  for (const std::string& name : typeNames) {
    // The lookup uses the type table of the current engine, so a class must be registered there by
    // the time of the call, and under the name the script passes.
    const kiln::TypeInfo* info = kiln::CurrentEngine().types().FindByName(name);
    if (!info) throw std::invalid_argument("ReleaseAssets: unknown asset class " + name);
    // Order and duplicates are kept, so types[i] belongs to typeNames[i].
    types.push_back(info->type);
  }
  ResCache::ReleaseAssets(paths, types);
}

// The two-argument form: the parent's layer.
kiln::GameObject* AddChildWithParentsLayer(kiln::GameObject* parent, kiln::GameObject* go) {
  // The default for the third argument of AddChild belongs to its declaration and is lost when its
  // address is bound. Calling it here with two arguments lets the compiler fill the layer in, and
  // the wrapper is then bound as a second "AddChild".
  return ResCache::AddChild(parent, go);
}

// The two counts come back as two results.
void GetThreadPoolMinNum(lbind::Out<int> workerThreads, lbind::Out<int> completionPortThreads) {
  // Dereferencing an Out gives the int that ResCache fills in. The results follow the parameter
  // order, so a script writes `local workers, ports = ResCache.GetThreadPoolMinNum()` and passes
  // nothing.
  ResCache::GetThreadPoolMinNum(*workerThreads, *completionPortThreads);
}
void GetThreadPoolMaxNum(lbind::Out<int> workerThreads, lbind::Out<int> completionPortThreads) {
  // The same order as for the minimum, worker threads first.
  ResCache::GetThreadPoolMaxNum(*workerThreads, *completionPortThreads);
}

}  // namespace

// Rows that repeat a script name are overloads told apart by their arguments: SetUISprite takes a
// widget with two integers or with two texts. Where the C++ function is overloaded as well, a
// static_cast picks the one meant, because the bare name would be ambiguous as a template
// argument. The signatures are spelled out here, so a parameter added, removed or retyped in
// ResCache has to be changed in its row too.
void RegisterResCache(lbind::State& state) {
  using lbind::As;
  lbind::Module global = state.Global();
  // Registered by name with no members here: scripts can hold such objects and pass them back to
  // the functions below, but these rows give them nothing to call or read.
  global.Class<quarl::UISprite>("UISprite");
  global.Class<quarl::UITexture>("UITexture");
  RegisterTexture(state);  // LoadTexture hands them out
  global.Class<kiln::SpriteRenderer>("SpriteRenderer");
  // SetSprite returns this type and GetMulSpriteAtlas the next one, so both are made known to the
  // binding ahead of those functions.
  global.Class<kiln::Sprite>("Sprite");
  global.Class<MulSpriteAtlas>("MulSpriteAtlas");
  // AddGameObjectAsync0 is bound twice, under its own name and as the text form of
  // AddGameObjectAsync, whose other form takes an integer; AddAnimationClipAsync0 is treated
  // alike. LoadMeshes returns an optional list, which keeps "no result" distinct from a list
  // without meshes. ReleaseAssets and the two thread pool getters go to the helpers above, not
  // straight to ResCache, since scripts have neither type_index values nor int references to pass.
  global.Class<ResCache>("ResCache")
      .Static<As<void(Sprite, int, int), static_cast<void (*)(quarl::UISprite*, int, int)>(&ResCache::SetUISprite)>>(
          "SetUISprite")
      .Static<As<void(Sprite, Text, Text),
                 static_cast<void (*)(quarl::UISprite*, const std::string&, const std::string&)>(
                     &ResCache::SetUISprite)>>("SetUISprite")
      .Static<As<void(Sprite, Text, Text, LoadDelegate, bool, int, int, int, float, bool),
                 &ResCache::SetUISpriteAsync>>("SetUISpriteAsync")
      .Static<As<void(Texture, Text), &ResCache::SetUITexture>>("SetUITexture")
      .Static<As<void(Texture, Text, LoadDelegate, bool, int, int, int, float, bool), &ResCache::SetUITextureAsync>>(
          "SetUITextureAsync")
      .Static<As<kiln::Sprite*(WorldSprite, int, int, int, int, bool, bool),
                 static_cast<kiln::Sprite* (*)(kiln::SpriteRenderer*, int, int, int, int, bool, bool)>(
                     &ResCache::SetSprite)>>("SetSprite")
      .Static<As<kiln::Sprite*(WorldSprite, Text, Text, int, int, bool, bool),
                 static_cast<kiln::Sprite* (*)(kiln::SpriteRenderer*, const std::string&, const std::string&, int,
                                               int, bool, bool)>(&ResCache::SetSprite)>>("SetSprite")
      .Static<As<void(WorldSprite, Text, Text, int, LoadDelegate, bool, int, bool, bool), &ResCache::SetSpriteAsync>>(
          "SetSpriteAsync")
      .Static<As<MulSpriteAtlas*(Go, Text), &ResCache::GetMulSpriteAtlas>>("GetMulSpriteAtlas")
      .Static<As<void(Go, Text, LoadDelegate, bool), &ResCache::GetMulSpriteAtlasAsync>>("GetMulSpriteAtlasAsync")
      .Static<As<kiln::Texture*(Go, Text), &ResCache::LoadTexture>>("LoadTexture")
      .Static<As<void(Go, Text, LoadDelegate), &ResCache::LoadTextureAsync>>("LoadTextureAsync")
      .Static<As<kiln::RenderTexture*(Go, Text), &ResCache::LoadRenderTexture>>("LoadRenderTexture")
      .Static<As<kiln::Cubemap*(Go, Text), &ResCache::LoadCubemap>>("LoadCubemap")
      .Static<As<void(Go, Text, LoadDelegate), &ResCache::SetCubemapAsync>>("SetCubemapAsync")
      .Static<As<void(Widget, int, int, int, float), &ResCache::AddLoadingSprite>>("AddLoadingSprite")
      .Static<As<void(Widget), &ResCache::RemoveLoadingSprite>>("RemoveLoadingSprite")
      .Static<&ResCache::PrintAllLoadeds>("PrintAllLoadeds")
      .Static<As<kiln::GameObject*(Go, Go, int), &ResCache::AddChild>>("AddChild")
      .Static<As<kiln::GameObject*(Go, Go), &AddChildWithParentsLayer>>("AddChild")
      .Static<As<kiln::GameObject*(Text), &ResCache::LoadInstanceGameObject>>("LoadInstanceGameObject")
      .Static<As<kiln::GameObject*(Go, int),
                 static_cast<kiln::GameObject* (*)(kiln::GameObject*, int)>(&ResCache::AddGameObject)>>(
          "AddGameObject")
      .Static<As<kiln::GameObject*(Go, Text),
                 static_cast<kiln::GameObject* (*)(kiln::GameObject*, const std::string&)>(&ResCache::AddGameObject)>>(
          "AddGameObject")
      .Static<As<void(Go, Text, LoadDelegate), &ResCache::AddGameObjectAsync0>>("AddGameObjectAsync0")
      .Static<As<void(Go, int, LoadDelegate), &ResCache::AddGameObjectAsync>>("AddGameObjectAsync")
      .Static<As<void(Go, Text, LoadDelegate), &ResCache::AddGameObjectAsync0>>("AddGameObjectAsync")
      .Static<As<kiln::GameObject*(Go, Text), &ResCache::CacheGameObject>>("CacheGameObject")
      .Static<As<void(Go, Text, LoadDelegate), &ResCache::CacheGameObjectAsync>>("CacheGameObjectAsync")
      .Static<As<kiln::AnimationClip*(Anim, int),
                 static_cast<kiln::AnimationClip* (*)(kiln::Animation*, int)>(&ResCache::AddAnimationClip)>>(
          "AddAnimationClip")
      .Static<As<kiln::AnimationClip*(Anim, Text),
                 static_cast<kiln::AnimationClip* (*)(kiln::Animation*, const std::string&)>(
                     &ResCache::AddAnimationClip)>>("AddAnimationClip")
      .Static<As<void(Anim, Text, LoadDelegate), &ResCache::AddAnimationClipAsync0>>("AddAnimationClipAsync0")
      .Static<As<void(Anim, int, LoadDelegate), &ResCache::AddAnimationClipAsync>>("AddAnimationClipAsync")
      .Static<As<void(Anim, Text, LoadDelegate), &ResCache::AddAnimationClipAsync0>>("AddAnimationClipAsync")
      .Static<As<kiln::RuntimeAnimatorController*(Animator, Text), &ResCache::SetAnimatorController>>(
          "SetAnimatorController")
      .Static<As<void(Animator, Text, LoadDelegate), &ResCache::SetAnimatorControllerAsync>>(
          "SetAnimatorControllerAsync")
      .Static<As<kiln::Material*(Widget, Text),
                 static_cast<kiln::Material* (*)(quarl::UIWidget*, const std::string&)>(&ResCache::SetMaterial)>>(
          "SetMaterial")
      .Static<As<kiln::Material*(kiln::Ref<kiln::Renderer>, Text),
                 static_cast<kiln::Material* (*)(kiln::Renderer*, const std::string&)>(&ResCache::SetMaterial)>>(
          "SetMaterial")
      .Static<As<kiln::Material*(Go, Text), &ResCache::LoadInstanceMaterial>>("LoadInstanceMaterial")
      .Static<As<void(Go, Text), &ResCache::SetSceneData>>("SetSceneData")
      .Static<&ResCache::ClearLightmaps>("ClearLightmaps")
      .Static<As<void(kiln::Ref<kiln::Light>), &ResCache::SetLightBaking>>("SetLightBaking")
      .Static<&ResCache::IsSceneUseShadowmask>("IsSceneUseShadowmask")
      .Static<As<void(Go, Text), &ResCache::AddPostProcessing>>("AddPostProcessing")
      .Static<As<void(Go, Text, LoadDelegate), &ResCache::AddPostProcessingAsync>>("AddPostProcessingAsync")
      .Static<As<std::optional<std::vector<kiln::Mesh*>>(Go, Text), &ResCache::LoadMeshes>>("LoadMeshes")
      .Static<As<void(Go, Text, LoadAllDelegate), &ResCache::LoadMeshesAsync>>("LoadMeshesAsync")
      .Static<As<kiln::ShaderVariantCollection*(Go, Text), &ResCache::LoadShaderVariantCollection>>(
          "LoadShaderVariantCollection")
      .Static<As<void(Go, Text, LoadDelegate), &ResCache::LoadShaderVariantCollectionAsync>>(
          "LoadShaderVariantCollectionAsync")
      .Static<As<kiln::AudioClip*(Text), &ResCache::LoadAudioClip>>("LoadAudioClip")
      .Static<As<void(Text, LoadDelegate), &ResCache::LoadAudioClipAsync>>("LoadAudioClipAsync")
      .Static<&ResCache::CheckAssetsLoaded>("CheckAssetsLoaded")
      .Static<&ReleaseAssets>("ReleaseAssets")
      .Static<&ResCache::ReleaseABs>("ReleaseABs")
      .Static<As<void(Text, Texts, LoadDelegate), &ResCache::PreloadAssets>>("PreloadAssets")
      .Static<As<void(Text, Texts, LoadDelegate), &ResCache::PreloadABs>>("PreloadABs")
      .Static<As<void(Text), &ResCache::ReleasePreload>>("ReleasePreload")
      .Static<As<void(Text, Texts, DownloadDelegate, DownloadGroupProgressDelegate, float),
                 &ResCache::DownloadAssets>>("DownloadAssets")
      .Static<As<void(Text, Texts, DownloadDelegate, DownloadGroupProgressDelegate, float), &ResCache::DownloadABs>>(
          "DownloadABs")
      .Static<As<void(Text), &ResCache::CancelDownload>>("CancelDownload")
      .Static<&ResCache::SetDownloadEnabled>("SetDownloadEnabled")
      .Static<&ResCache::SetDownloadSwitchTest>("SetDownloadSwitchTest")
      .Static<&ResCache::IsDownloadEnabled>("IsDownloadEnabled")
      .Static<&ResCache::SetHttpMaxConnection>("SetHttpMaxConnection")
      .Static<&ResCache::SetUseThreadDownload>("SetUseThreadDownload")
      .Static<&ResCache::SetDownloadErrorMsgEnabled>("SetDownloadErrorMsgEnabled")
      .Static<&ResCache::SetDownloadCounterEnabled>("SetDownloadCounterEnabled")
      .Static<&ResCache::GetDownloadErrorMessages>("GetDownloadErrorMessages")
      .Static<As<void(Text), &ResCache::SetDownloadErrorMessages>>("SetDownloadErrorMessages")
      .Static<&GetThreadPoolMinNum>("GetThreadPoolMinNum")
      .Static<&GetThreadPoolMaxNum>("GetThreadPoolMaxNum")
      .Static<&ResCache::SetThreadPoolMinNum>("SetThreadPoolMinNum")
      .Static<&ResCache::SetThreadPoolMaxNum>("SetThreadPoolMaxNum");
}

// Covers the layer under ResCache in the same style: As where nil texts or a chosen overload
// matter, the plain address where the C++ signature already suits scripts.
void RegisterResManager(lbind::State& state) {
  using lbind::As;
  lbind::Module global = state.Global();
  // The loader is exposed for reading only. It has no constructor here and Release is not bound,
  // so a script can watch the reference count but cannot upset the balance of holds and releases
  // kept on the C++ side.
  global.Class<AbstractLoader>("AbstractLoader")
      .ReadOnly<&AbstractLoader::Url>("Url")
      .ReadOnly<&AbstractLoader::RefCount>("RefCount")
      .ReadOnly<&AbstractLoader::IsCompleted>("IsCompleted")
      .ReadOnly<&AbstractLoader::IsSuccess>("IsSuccess");
  // IsLocalRes may be called with one argument, the second then being false; Defaults supplies it
  // because a function pointer carries no default. IsLocalAsset goes by argument type, an integer
  // or a text. DownloadRes, DownloadFile and DownloadFile2Root share one argument list, so a
  // script can switch between them by name alone, while DownloadBytes and DownloadString start
  // with a single text and take a completion delegate of their own type.
  global.Class<ResManager>("ResManager")
      .Static<As<void(Text, LoadDelegate, bool), &ResManager::TryLoadAsset>>("TryLoadAsset")
      .Static<As<void(Text, LoadDelegate, bool), &ResManager::TryLoadRes>>("TryLoadRes")
      .Static<As<bool(Text, bool), &ResManager::IsLocalRes>>("IsLocalRes", lbind::Defaults(false))
      .Static<As<bool(int), static_cast<bool (*)(int)>(&ResManager::IsLocalAsset)>>("IsLocalAsset")
      .Static<As<bool(Text), static_cast<bool (*)(const std::string&)>(&ResManager::IsLocalAsset)>>("IsLocalAsset")
      .Static<&ResManager::IsLocalAssets>("IsLocalAssets")
      .Static<&ResManager::GetAllABUrls>("GetAllABUrls")
      .Static<As<void(LoadDelegate), &ResManager::PreloadABsAsync>>("PreloadABsAsync")
      .Static<As<void(Text, Texts, LoadDelegate), &ResManager::PreloadCustomABsAsync>>("PreloadCustomABsAsync")
      .Static<&ResManager::ForceGCCollect>("ForceGCCollect")
      .Static<&ResManager::PreloadShaders>("PreloadShaders")
      .Static<&ResManager::DisposeUnusedLoaders>("DisposeUnusedLoaders")
      .Static<&ResManager::SetDownloadAssetCallback>("SetDownloadAssetCallback")
      .Static<&ResManager::SetLowMemoryCallback>("SetLowMemoryCallback")
      .Static<As<void(Text, Text, Text, Text, DownloadDelegate, DownloadProgressDelegate, Text, int64_t),
                 &ResManager::DownloadRes>>("DownloadRes")
      .Static<As<void(Text, Text, Text, Text, DownloadDelegate, DownloadProgressDelegate, Text, int64_t),
                 &ResManager::DownloadFile>>("DownloadFile")
      .Static<As<void(Text, Text, Text, Text, DownloadDelegate, DownloadProgressDelegate, Text, int64_t),
                 &ResManager::DownloadFile2Root>>("DownloadFile2Root")
      .Static<As<void(Text, DownloadBytesDelegate, DownloadProgressDelegate, Text, int64_t),
                 &ResManager::DownloadBytes>>("DownloadBytes")
      .Static<As<void(Text, DownloadStringDelegate, DownloadProgressDelegate, Text, int64_t),
                 &ResManager::DownloadString>>("DownloadString")
      .Static<&ResManager::ResPriority>("ResPriority");
  // The numbers are written out by hand, so they have to stay equal to the status values the C++
  // side reports: a script testing for Success compares with 1.
  global.Enum("DownloadStatus", {{"Progress", 0}, {"Success", 1}, {"Failed", 2}});
  // The first name goes with callbacks for one asset, the second with those for a whole list, as
  // LoadMeshesAsync uses. RegisterResCache takes the same delegates but names none itself.
  global.DelegateType("ResManager_LoadDelegate");
  global.DelegateType("ResManager_LoadAllDelegate");
}

}  // namespace vorn
