#include "core/vorn_utils.h"

#include <string>
#include <vector>

#include "quarl/ui_button.h"
#include "quarl/ui_camera.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_label.h"
#include "quarl/ui_slider.h"
#include "vorn_utils_fixture.h"

namespace vorn_test {
namespace {

using vorn::VornUtils;

class VornUtilsUi : public VornUtilsFixture {
 protected:
  kiln::GameObject& Object(const std::string& name, kiln::GameObject* parent = nullptr) {
    kiln::GameObject& go = engine.CreateGameObject(name);
    if (parent) go.transform().SetParent(&parent->transform(), false);
    return go;
  }
  quarl::UIPanel& Panel(kiln::GameObject& go, int depth) {
    auto& panel = go.AddComponent<quarl::UIPanel>();
    panel.set_depth(depth);
    return panel;
  }
};

TEST_F(VornUtilsUi, PanelsTakeConsecutiveDepthsInTheirOrder) {
  kiln::GameObject& root = Object("Root");
  auto& p5 = Panel(Object("A", &root), 5);
  auto& p3 = Panel(Object("B", &root), 3);
  kiln::GameObject& hidden = Object("C", &root);
  auto& p9 = Panel(hidden, 9);
  hidden.SetActive(false);  // inactive panels count here
  VornUtils::SetTargetMinPanel(&root, 10);
  EXPECT_EQ(p5.depth(), 11);
  EXPECT_EQ(p3.depth(), 10);
  EXPECT_EQ(p9.depth(), 12);
  VornUtils::SetTargetMinPanel(nullptr, 1);  // nothing
}

TEST_F(VornUtilsUi, EqualDepthsKeepTheirHierarchyOrder) {
  kiln::GameObject& root = Object("Root");
  std::vector<quarl::UIPanel*> panels;
  for (int i = 0; i < 12; ++i) panels.push_back(&Panel(Object("P" + std::to_string(i), &root), i % 2));
  VornUtils::SetTargetMinPanel(&root, 0);
  // Depth-0 panels first (P0, P2, ...), then depth 1, each group in order.
  for (int i = 0; i < 12; ++i) {
    const int expected = i % 2 == 0 ? i / 2 : 6 + i / 2;
    EXPECT_EQ(panels[static_cast<size_t>(i)]->depth(), expected) << "P" << i;
  }
}

TEST_F(VornUtilsUi, DeepestAndShallowestPanels) {
  kiln::GameObject& root = Object("Root");
  kiln::GameObject& mid = Object("Mid", &root);
  kiln::GameObject& leaf = Object("Leaf", &mid);
  Panel(root, 4);
  Panel(mid, 8);
  kiln::GameObject& off = Object("Off", &mid);
  Panel(off, 20);
  off.SetActive(false);
  EXPECT_EQ(VornUtils::GetMaxTargetDepth(&root, false), 8);
  EXPECT_EQ(VornUtils::GetMaxTargetDepth(&root, true), 20);
  EXPECT_EQ(VornUtils::GetMaxTargetDepth(&leaf, true), -1);  // no panel
  EXPECT_EQ(VornUtils::GetMaxTargetDepth(nullptr, true), -1);
  EXPECT_EQ(VornUtils::GetPanelDepthMaxMin(&root, true, false), &mid);
  EXPECT_EQ(VornUtils::GetPanelDepthMaxMin(&root, true, true), &off);
  EXPECT_EQ(VornUtils::GetPanelDepthMaxMin(&root, false, true), &root);
  EXPECT_EQ(VornUtils::GetPanelDepthMaxMin(&leaf, false, true), nullptr);
  EXPECT_EQ(VornUtils::GetParentPanelDepthMaxMin(&leaf, true, false), &mid);
  EXPECT_EQ(VornUtils::GetParentPanelDepthMaxMin(&leaf, false, false), &root);
}

TEST_F(VornUtilsUi, EventCameraQueries) {
  EXPECT_EQ(VornUtils::GetUICameraCurrentTouchID(), -100);
  EXPECT_FALSE(VornUtils::IsMouseOverUI());
  VornUtils::SetUICameraTouchDragThreshold(5);  // no camera: nothing
  auto& camera = Object("UICamera").AddComponent<quarl::UICamera>();
  camera.hit_test = [](kiln::Vector2 p) { return p.x < 100; };
  quarl::UICamera::set_currentTouchID(2);
  EXPECT_EQ(VornUtils::GetUICameraCurrentTouchID(), 2);
  VornUtils::SetUICameraTouchDragThreshold(5);
  EXPECT_FLOAT_EQ(camera.touchDragThreshold, 5);
  engine.input().SetMousePosition({50, 10, 0});
  engine.input().BeginTouch(0, {300, 10});
  Frame();
  EXPECT_TRUE(VornUtils::IsMouseOverUI());
  EXPECT_FALSE(VornUtils::IsFingerOverUI());
  engine.input().BeginTouch(1, {20, 10});
  Frame();
  EXPECT_TRUE(VornUtils::IsFingerOverUI());
  EXPECT_EQ(VornUtils::GetUICameraLateUpdateFrameCount(), engine.time().frameCount());
}

TEST_F(VornUtilsUi, DelegatesSlidersAndArabicLabels) {
  auto& button = Object("Button").AddComponent<quarl::UIButton>();
  int calls = 0, once = 0;
  VornUtils::AddEventDelegate(button.onClick.get(), [&] { ++calls; });
  VornUtils::AddEventDelegate(button.onClick.get(), [&] { ++once; }, true);
  VornUtils::AddEventDelegate(nullptr, [&] { ++calls; });
  button.OnClick();
  button.OnClick();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(once, 1);

  auto& slider = Object("Slider").AddComponent<quarl::UISlider>();
  int earlier = 0, added = 0;
  slider.onDragFinished.push_back([&] { ++earlier; });
  VornUtils::AddUISliderDragFinish(&slider, [&] { ++added; });
  slider.FinishDrag();
  EXPECT_EQ(earlier, 1);
  EXPECT_EQ(added, 1);

  auto& label = Object("Label").AddComponent<quarl::UILabel>();
  const std::pair<const char*, int> cases[] = {{"1|2|4", 7}, {"8", 8}, {"1|x|2", 3}, {"", 0}, {"|3|", 3}, {"2.5|1", 1}};
  for (const auto& [types, sum] : cases) {
    VornUtils::SetUILabelArabic(&label, types);
    EXPECT_EQ(label.arabicOption, sum) << types;
  }
}

}  // namespace
}  // namespace vorn_test
