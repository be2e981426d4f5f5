// A frame that fills 10,000 sprite widgets from 100 cached atlases through
// the resource cache (a pooled record, the cached loader, the owner table,
// the widget's reference table), against setting the same atlases and
// sprite names directly on the widgets. Prints the ratio of the fastest of
// repeated runs (target: at most 5).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "quarl/ui_atlas.h"
#include "quarl/ui_sprite.h"
#include "ratio_reporter.h"
#include "res/asset_loaders.h"
#include "res/res_cache.h"
#include "res/res_cache_targets.h"

namespace {

constexpr int kWidgets = 10000;
// Widget i uses atlas i % 100, so neighbouring widgets get different atlases and each atlas serves
// 100 widgets: widget 250 gets atlas 50.
constexpr int kAtlases = 100;

struct Scene {
  Scene() {
    engine.MakeCurrent();
    vorn::InstallResCacheTargets();
    for (int i = 0; i < kAtlases; ++i) {
      std::string path = "ui/atlas/atlas_" + std::to_string(i) + ".prefab";
      kiln::GameObject& atlasTemplate = engine.CreateGameObject("atlas_" + std::to_string(i));
      auto& atlas = atlasTemplate.AddComponent<quarl::UIAtlas>();
      atlas.spriteList = {{"icon", 0, 0, 4, 4}};
      atlases.push_back(&atlas);
      auto loader = *vorn::AssetLoader::Loader(path, typeid(kiln::GameObject), vorn::LoaderMode::Sync);
      // Finishes the loader by hand with the template built above, under the same path the fill
      // later asks for.
      loader->OnFinish(&atlasTemplate);
      loaders.push_back(loader);
      // Moved from last, since the loader request above still needs the path.
      paths.push_back(std::move(path));
    }
    for (int i = 0; i < kWidgets; ++i)
      widgets.push_back(&engine.CreateGameObject("w").AddComponent<quarl::UISprite>());
  }
  // Declared first and so destroyed last: the loaders let go of their references while the engine
  // still exists.
  kiln::Engine engine;
  std::vector<std::string> paths;
  std::vector<quarl::UIAtlas*> atlases;
  std::vector<std::shared_ptr<vorn::AssetLoader>> loaders;  // one reference each, for the whole run
  std::vector<quarl::UISprite*> widgets;
  // Must match the name in each atlas's spriteList. Built once, like the paths, so neither timed
  // loop pays for making strings.
  const std::string sprite = "icon";
};

void BM_FillFromCachedAtlases(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    // A widget gets the same atlas and name in every iteration, so from the second one on it is
    // refilled with what it already shows. The direct benchmark repeats itself in the same way.
    for (int i = 0; i < kWidgets; ++i)
      vorn::ResCache::SetUISprite(scene.widgets[i], scene.paths[i % kAtlases], scene.sprite);
    benchmark::ClobberMemory();
  }
  // Samples the last widget only, outside the timed loop: 9,999 % 100 = 99, so it must show the
  // last atlas. Otherwise the run is reported as an error.
  if (scene.widgets[kWidgets - 1]->atlas() != scene.atlases[(kWidgets - 1) % kAtlases])
    state.SkipWithError("the widgets were not filled");
  state.SetItemsProcessed(state.iterations() * kWidgets);
}

void BM_SetSpritesDirectly(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    for (int i = 0; i < kWidgets; ++i) {
      scene.widgets[i]->set_atlas(scene.atlases[i % kAtlases]);
      scene.widgets[i]->set_spriteName(scene.sprite);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidgets);
}

BENCHMARK(BM_FillFromCachedAtlases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetSpritesDirectly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=10";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  std::string min_time = "--benchmark_min_time=0.2";
  // Goes in after the program name but ahead of the caller's flags, so a flag given on the command
  // line is parsed later and wins. args holds pointers into the three strings, which must
  // therefore outlive the call below.
  args.insert(args.begin() + 1, {repetitions.data(), interleaving.data(), min_time.data()});
  int count = static_cast<int>(args.size());
  return vorn_bench::RunAndCompare(count, args.data(), "BM_FillFromCachedAtlases", "BM_SetSpritesDirectly", 5.0);
}
