/*
 * Answers where loading art can be found by forwarding to the resource classes, through virtual
 * methods that a replacement set for the engine can override.
 */
#include "ui/loading_art_places.h"

#include "core/file_utils.h"
#include "kiln/engine.h"
#include "res/res_manager.h"
#include "res/res_module.h"

namespace vorn {
namespace {

// Starts with the default object, so Of can dereference it before Set has been called.
struct Slot {
  std::shared_ptr<LoadingArtPlaces> places = std::make_shared<LoadingArtPlaces>();
};

}  // namespace

bool LoadingArtPlaces::IsLocalAsset(const std::string& path) { return ResManager::IsLocalAsset(path); }
std::string LoadingArtPlaces::PackageUrl(const std::string& path) { return ResModule::GetABUrl(path, false); }
bool LoadingArtPlaces::IsInData(const std::string& packageUrl) { return FileUtils::IsResInData(packageUrl); }
bool LoadingArtPlaces::IsInApp(const std::string& path) { return FileUtils::IsResInApp(path); }

LoadingArtPlaces& LoadingArtPlaces::Of(kiln::Engine& engine) { return *engine.instances().GetOrCreate<Slot>().places; }

void LoadingArtPlaces::Set(kiln::Engine& engine, std::shared_ptr<LoadingArtPlaces> places) {
  // Null restores the default, which keeps the pointer non-null for Of. The previous object may be
  // freed here, so a reference from Of should not be held across a Set.
  engine.instances().GetOrCreate<Slot>().places = places ? std::move(places) : std::make_shared<LoadingArtPlaces>();
}

}  // namespace vorn
