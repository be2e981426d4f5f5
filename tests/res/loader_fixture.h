#pragma once
// An engine made current for the loader base and its records: loaders whose
// loads the test ends by hand, engine assets to load, the keeper steps of
// finished records written down instead of done, and every error line the
// engine logs kept for the test to check.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "kiln/assets/texture.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "quarl/ui_widget.h"
#include "res/abstract_loaded.h"
#include "res/abstract_loader.h"
#include "res/loaded_targets.h"

namespace vorn_test {

// A loader that counts the calls of the base and ends when the test says.
class TestLoader : public vorn::AbstractLoader {
 public:
  int loads = 0;
  int async_loads = 0;
  int disposes = 0;
  int ready_disposed = 0;

  void Finish(const vorn::LoaderResult& result) { OnFinish(result); }
  void Fail() { OnFinish(vorn::LoaderResult()); }
  // Names `other` as what this loader depends on: the caller's reference on
  // it becomes the dependency's.
  void DependOn(const std::shared_ptr<vorn::AbstractLoader>& other) { SetDependency(other->ToDependency()); }

 protected:
  void Load() override { ++loads; }
  void LoadAsync() override { ++async_loads; }
  void DoDispose() override { ++disposes; }
  void OnReadyDisposed() override { ++ready_disposed; }
};

// A loader of asset packages: its own unused list, and "cache_abs".
class TestPackageLoader : public TestLoader {
 protected:
  bool IsAssetBundleLoader() const override { return true; }
};

// Writes down what the records ask of the resource cache.
class RecordingTargets : public vorn::LoadedTargets {
 public:
  struct Kept {
    kiln::Ref<kiln::GameObject> target;
    std::shared_ptr<vorn::AbstractLoader> loader;
  };
  std::vector<Kept>* kept;
  std::vector<kiln::Ref<kiln::GameObject>>* indicators_removed;
  std::vector<std::pair<kiln::Ref<kiln::GameObject>, kiln::Ref<kiln::GameObject>>>* children;

  void Register(kiln::GameObject& target, const std::shared_ptr<vorn::AbstractLoader>& loader) override {
    kept->push_back({&target, loader});
  }
  void RemoveLoadingSprite(quarl::UIWidget& widget) override { indicators_removed->push_back(&widget.gameObject()); }
  void AddChild(kiln::GameObject& parent, kiln::GameObject& go) override { children->emplace_back(&parent, &go); }
};

class LoaderFixture : public ::testing::Test {
 public:
  LoaderFixture() {
    engine.MakeCurrent();
    engine.debug().AddHook([this](std::string_view message, std::string_view, kiln::LogType type) {
      if (type == kiln::LogType::Error || type == kiln::LogType::Exception) errors.emplace_back(message);
      if (type == kiln::LogType::Warning) warnings.emplace_back(message);
    });
    auto targets = std::make_unique<RecordingTargets>();
    targets->kept = &kept;
    targets->indicators_removed = &indicators_removed;
    targets->children = &children;
    vorn::LoadedTargets::Install(std::move(targets));
  }

  template <class T = TestLoader>
  std::shared_ptr<T> Request(const std::string& url, vorn::LoaderMode mode = vorn::LoaderMode::Sync,
                             std::type_index type = typeid(kiln::Texture2D)) {
    auto made = vorn::AbstractLoader::AutoNew<T>(url, type, mode);
    EXPECT_TRUE(made) << made.error();
    return made ? *made : nullptr;
  }
  // A loader of `url` that finished with a new texture, one reference held.
  template <class T = TestLoader>
  std::shared_ptr<T> Cached(const std::string& url) {
    auto loader = Request<T>(url);
    loader->Start();
    loader->Finish(&Asset(url));
    return loader;
  }
  kiln::Texture2D& Asset(const std::string& name) { return engine.CreateObject<kiln::Texture2D>(name, 2, 2); }

  // An error line with that tag and text was logged.
  bool Logged(std::string_view tag, std::string_view text) const {
    std::string head = "[";
    head.append(tag).append("]: ");
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
      return line.find(head) != std::string::npos && line.find(text) != std::string::npos;
    });
  }
  // The loaders kept on `target`, in order.
  std::vector<vorn::AbstractLoader*> KeptOn(const kiln::GameObject& target) const {
    std::vector<vorn::AbstractLoader*> out;
    for (const auto& each : kept)
      if (each.target.get() == &target) out.push_back(each.loader.get());
    return out;
  }

  kiln::Engine engine;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::vector<RecordingTargets::Kept> kept;
  std::vector<kiln::Ref<kiln::GameObject>> indicators_removed;
  std::vector<std::pair<kiln::Ref<kiln::GameObject>, kiln::Ref<kiln::GameObject>>> children;
};

}  // namespace vorn_test
