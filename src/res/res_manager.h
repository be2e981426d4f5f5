#pragma once
// ResManager: the narrow entry through which the resource cache, the start-up
// code and the scripts start loads. A request becomes the right loader
// (one asset, every asset of an entry, a package), the caller's record is
// enlisted and the loader started; it also tells whether a resource is on
// the device without a download, and forwards preload and memory settings
// to the resource module and the loader base. No state of its own.
//
// A request whose path gives no loader (empty, an unknown string id) never
// reaches a loader: its record is called back with failure at once and goes
// back to its pool as a finished one would. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "res/abstract_loader.h"
#include "res/load_delegate.h"
#include "res/res_module.h"

namespace kiln {
class Object;
}

namespace vorn {

class AbstractLoaded;

using DownloadProgressDelegate = std::function<void(DownloadStatus status, float progress, float downloaded)>;
using DownloadBytesDelegate = std::function<void(DownloadStatus status, const std::vector<uint8_t>& obj)>;
using DownloadStringDelegate = std::function<void(DownloadStatus status, const std::string& obj)>;

class ResManager {
 public:
  // --- loads that report through a record ---------------------------------------
  // In synchronous mode a local asset is loaded, and the record called
  // back, before the call returns.
  template <class T>
  static void LoadAsset(std::string_view path, AbstractLoaded& loaded, bool downloadAsGroup, LoaderMode loaderMode) {
    LoadAsset(path, typeid(T), loaded, downloadAsGroup, loaderMode);
  }
  static void LoadAsset(std::string_view path, std::type_index type, AbstractLoaded& loaded, bool downloadAsGroup,
                        LoaderMode loaderMode);
  template <class T>
  static void LoadAllAssets(std::string_view path, AbstractLoaded& loaded, bool downloadAsGroup, bool isSingleFile,
                            LoaderMode loaderMode) {
    LoadAllAssets(path, typeid(T), loaded, downloadAsGroup, isSingleFile, loaderMode);
  }
  static void LoadAllAssets(std::string_view path, std::type_index type, AbstractLoaded& loaded,
                            bool downloadAsGroup, bool isSingleFile, LoaderMode loaderMode);
  // A scene's package made ready through the scene loader; its group flag
  // is left as the loader has it.
  static void LoadScene(std::string_view path, AbstractLoaded& loaded, LoaderMode loaderMode);
  // The package of a resource path, fetched ahead of need.
  static void TryLoadAsset(const std::string& url, LoadDelegate callback, bool downloadAsGroup);
  // The package of a package url: the callback gets (success, package,
  // loader, url); the reference is given back first, so the package stays
  // among the unused loaders until they are trimmed.
  static void TryLoadRes(const std::string& url, LoadDelegate callback, bool downloadAsGroup);

  // --- a load without a record --------------------------------------------------------
  // Synchronous; none when the asset is missing or not a T. The reference
  // taken is kept for the rest of the run.
  template <class T>
  static T* LoadAsset(std::string_view path) {
    return dynamic_cast<T*>(LoadAsset(path, typeid(T)));
  }
  static kiln::Object* LoadAsset(std::string_view path, std::type_index type);

  // --- on the device ----------------------------------------------------------------------
  // False for an empty url or a package marked for lazy download. With
  // `noNeedCheckAllDependencies`, whether the package file is on the device;
  // else also that no dependency is marked and every dependency file is
  // there.
  static bool IsLocalRes(const std::string& abUrl, bool noNeedCheckAllDependencies = false);
  static bool IsLocalAsset(const std::string& path);
  // A string id of the Lua string cache.
  static bool IsLocalAsset(int path);
  // Every package of the paths, with its dependencies, is on the device.
  static bool IsLocalAssets(const std::vector<std::string>& paths);
  static std::vector<std::string> GetAllABUrls(const std::vector<std::string>& paths, bool isAB) {
    return ResModule::GetAllABUrls(paths, isAB);
  }

  // --- preload, memory -------------------------------------------------------------------
  static void PreloadABsAsync(LoadDelegate callback);
  // The strings are package urls as they are (no dependencies added).
  static void PreloadCustomABsAsync(const std::string& group, const std::vector<std::string>& paths,
                                    LoadDelegate callback);
  static void ForceGCCollect() { ResModule::ForceGCCollect(); }
  // The shader cache read afresh from the configured shader folders.
  static void PreloadShaders();
  static void DisposeUnusedLoaders() { AbstractLoader::DisposeUnusedLoaders(); }
  static void SetDownloadAssetCallback(DownloadAssetDelegate callback);
  static void SetLowMemoryCallback(LowMemoryDelegate callback);

  // --- single files through the download queue -------------------------------------------
  // `filePath` is a relative name beneath the downloaded-resource folder
  // (DownloadRes, which also needs the file's MD5), the persistent data
  // folder (DownloadFile) or the root folder (DownloadFile2Root). A name
  // that would leave its folder, a missing MD5 or a queue that refuses
  // fails at once (logged); else the callbacks follow the download on the
  // main thread, progress once per frame until it ends.
  static void DownloadRes(const std::string& url, const std::string& md5, const std::string& path,
                          const std::string& filePath, DownloadDelegate callback,
                          DownloadProgressDelegate progressCallback, const std::string& serverUrl,
                          int64_t totalSize);
  static void DownloadFile(const std::string& url, const std::string& md5, const std::string& path,
                           const std::string& filePath, DownloadDelegate callback,
                           DownloadProgressDelegate progressCallback, const std::string& serverUrl,
                           int64_t totalSize);
  static void DownloadFile2Root(const std::string& url, const std::string& md5, const std::string& path,
                                const std::string& filePath, DownloadDelegate callback,
                                DownloadProgressDelegate progressCallback, const std::string& serverUrl,
                                int64_t totalSize);

  // --- build-time writer -----------------------------------------------------------------
  // From `js`, a JSON array of groups of resource paths, writes a Lua table
  // "priority_res" of the web packages ("_web" in the url) each group needs
  // first, numbered from 1, to "{dataPath}/AssetConfig/Editor/{path}" and
  // logs it. Throws std::invalid_argument for text that is not such an
  // array or a path that leaves the folder, std::system_error when the
  // file cannot be written.
  static void ResPriority(const std::string& js, const std::string& path);
  // Kept in memory, nothing written.
  static void DownloadBytes(const std::string& url, DownloadBytesDelegate callback,
                            DownloadProgressDelegate progressCallback, const std::string& serverUrl,
                            int64_t totalSize);
  // The bytes as UTF-8 text on success; "" otherwise.
  static void DownloadString(const std::string& url, DownloadStringDelegate callback,
                             DownloadProgressDelegate progressCallback, const std::string& serverUrl,
                             int64_t totalSize);

 private:
  // Enlists and starts; a missing loader fails the record at once.
  static void Enlist(const std::shared_ptr<AbstractLoader>& loader, AbstractLoaded& loaded, bool downloadAsGroup);
};

}  // namespace vorn
