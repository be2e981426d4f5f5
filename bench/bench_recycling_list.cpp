// A recycling list of 10 items over 10,000 rows, scrolled one row a frame
// for 600 frames and back, against the same scroll with the same item
// moves done directly (the ring of items placed by arithmetic). The list's
// own work is the difference: finding the view, walking and sorting its
// items and marking the bounds. Repetitions run interleaved; each counts by
// its fastest.
#include <vector>

#include "kiln/engine.h"
#include "quarl/quarl_types.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_root.h"
#include "quarl/ui_scroll_view.h"
#include "quarl/ui_widget.h"
#include "ratio_reporter.h"
#include "ui/flexible_wrap_content.h"

namespace {

constexpr int kRows = 10000;
constexpr int kItems = 10;
constexpr int kFrames = 600;
// Serves as row height, row spacing and scroll per frame, so one frame moves the view by exactly
// one row.
constexpr float kRow = 100;

// Each benchmark builds its own, so scroll position and item places left by one run can't carry
// over into the next.
struct Scene {
  kiln::Engine engine;
  quarl::UIPanel* panel = nullptr;
  quarl::UIScrollView* view = nullptr;
  kiln::GameObject* content = nullptr;
  std::vector<kiln::Transform*> items;

  Scene() {
    engine.MakeCurrent();
    quarl::RegisterQuarlTypes(engine.types());
    engine.screen().width = 1080;
    engine.screen().height = 1920;
    kiln::GameObject& root = engine.CreateGameObject("UIRoot");
    root.AddComponent<quarl::UIRoot>();
    kiln::GameObject& go = engine.CreateGameObject("view");
    go.transform().SetParent(&root.transform(), false);
    panel = &go.AddComponent<quarl::UIPanel>();
    panel->clipping = quarl::UIPanel::Clipping::SoftClip;
    panel->baseClipRegion = {0, 0, 1000, 800};
    view = &go.AddComponent<quarl::UIScrollView>();
    view->movement = quarl::UIScrollView::Movement::Vertical;
    view->dragEffect = quarl::UIScrollView::DragEffect::None;
    content = &engine.CreateGameObject("content");
    content->transform().SetParent(&go.transform(), false);
    content->transform().set_localPosition({0, 350, 0});
    for (int i = 0; i < kItems; ++i) {
      kiln::GameObject& item = engine.CreateGameObject("item");
      item.transform().SetParent(&content->transform(), false);
      item.AddComponent<quarl::UIWidget>().SetDimensions(900, static_cast<int>(kRow));
      // Item i starts on row i, the layout the direct benchmark counts on: item 3 sits at y =
      // -300.
      item.transform().set_localPosition({0, -kRow * static_cast<float>(i), 0});
      items.push_back(&item.transform());
    }
  }
};

void BM_RecyclingListScroll(benchmark::State& state) {
  Scene scene;
  auto& list = scene.content->AddComponent<vorn::FlexibleWrapContent>();
  list.minIndex = -kRows;
  list.maxIndex = -1;
  long reported = 0;
  // Set before the first step, so any reports made while the list settles are counted along with
  // those of the timed scrolls.
  list.onInitializeItem = [&](kiln::GameObject*, int, int) { ++reported; };
  scene.engine.step(1.0 / 30);
  list.SortBasedOnScrollMovement(false);
  for (auto _ : state) {
    // Scrolls 60,000 units one way and the same distance back, so the net movement of an iteration
    // is zero.
    for (int f = 0; f < kFrames; ++f) scene.view->MoveRelative({0, kRow, 0});
    for (int f = 0; f < kFrames; ++f) scene.view->MoveRelative({0, -kRow, 0});
    benchmark::DoNotOptimize(reported);
  }
  state.counters["moves"] = benchmark::Counter(static_cast<double>(reported) / static_cast<double>(state.iterations()));
}

// Row `row` shown by the item of the ring at row mod kItems.
void Place(Scene& scene, int row, long& moved) {
  kiln::Transform* item = scene.items[static_cast<size_t>(row % kItems)];
  const float y = -kRow * static_cast<float>(row);
  // Exact float comparison works because both sides come from the same whole multiples of 100. An
  // item already in place is neither moved nor counted.
  if (item->localPosition().y != y) {
    item->set_localPosition({0, y, 0});
    ++moved;
  }
}

void BM_DirectPositionUpdates(benchmark::State& state) {
  Scene scene;
  long moved = 0;
  scene.engine.step(1.0 / 30);
  for (auto _ : state) {
    // After f frames the ring must hold rows f to f + 9, so only row f + 9 is new: at f = 1, row
    // 10 takes item 0, which held row 0.
    for (int f = 1; f <= kFrames; ++f) {
      scene.view->MoveRelative({0, kRow, 0});
      Place(scene, f + kItems - 1, moved);
    }
    // On the way back row f is the new one: at f = 599, item 9 returns from row 609. After f = 0
    // the items are on rows 0 to 9 again, so each iteration makes 600 + 600 = 1,200 moves.
    for (int f = kFrames - 1; f >= 0; --f) {
      scene.view->MoveRelative({0, -kRow, 0});
      Place(scene, f, moved);
    }
    benchmark::DoNotOptimize(moved);
  }
  state.counters["moves"] = benchmark::Counter(static_cast<double>(moved) / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_RecyclingListScroll)->MinTime(0.05);
BENCHMARK(BM_DirectPositionUpdates)->MinTime(0.05);

}  // namespace

int main(int argc, char** argv) {
  vorn_bench::RatioReporter reporter;
  vorn_bench::RunInterleaved(argc, argv, 20, reporter);
  // Results are looked up by these strings, so they must match the registered function names.
  const char* subject = "BM_RecyclingListScroll";
  const char* reference = "BM_DirectPositionUpdates";
  vorn_bench::PrintRatio(subject, reference, reporter.Ratio(subject, reference), 3.0);
  return 0;
}
