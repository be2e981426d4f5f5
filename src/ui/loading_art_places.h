#pragma once
// Where the loading screen looks for a player's alternative art: on the
// device as a local asset, as a downloaded package, or packaged with the
// application. The default asks the resource layer; one per engine.

#include <memory>
#include <string>

namespace kiln {
class Engine;
}

namespace vorn {

class LoadingArtPlaces {
 public:
  virtual ~LoadingArtPlaces() = default;
  virtual bool IsLocalAsset(const std::string& path);
  // The package that holds the resource.
  virtual std::string PackageUrl(const std::string& path);
  virtual bool IsInData(const std::string& packageUrl);
  virtual bool IsInApp(const std::string& path);

  static LoadingArtPlaces& Of(kiln::Engine& engine);
  static void Set(kiln::Engine& engine, std::shared_ptr<LoadingArtPlaces> places);
};

}  // namespace vorn
