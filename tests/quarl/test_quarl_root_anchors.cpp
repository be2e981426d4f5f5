/*
 * Checks how a root scales to the screen and how anchored rects follow their targets. The root
 * cases change the screen size, run a frame and read back the active size and scale. The anchor
 * cases place widgets under a panel, tie their edges to other transforms and compare sizes and
 * positions. Setting anchors through SetAnchor takes effect at once, whereas a later change of the
 * target reaches the rect with the next frame.
 */
#include "quarl/ui_root.h"

#include <gtest/gtest.h>

#include "quarl/ui_panel.h"
#include "quarl/ui_widget.h"
#include "quarl_fixture.h"

namespace vorn_test {
namespace {

class QuarlRootAnchors : public QuarlFixture {
 protected:
  quarl::UIWidget& Widget(kiln::GameObject& parent, const std::string& name, int w, int h) {
    auto& widget = Child(parent, name).AddComponent<quarl::UIWidget>();
    widget.SetDimensions(w, h);
    return widget;
  }
  // A rect's corners in its root's space.
  quarl::Edges InRoot(const quarl::UIRect& rect, const quarl::UIRoot& root) {
    // Going through the root's space leaves the pivot and the parents' offsets out of the
    // comparison.
    return quarl::UIRect::SidesOf(rect.transform(), &root.transform());
  }
};

TEST_F(QuarlRootAnchors, RootsFitTheScreenToTheirDesign) {
  using S = quarl::UIRoot::Scaling;
  struct Case {
    S style;
    bool fit_width, fit_height;
    int sw, sh;
    int active_height;
  };
  // The design is 1080 by 1920. Fitting the width on a 1920x1080 screen gives 1080 * 1080 / 1920 =
  // 607.5, rounded to 608. With both fits the larger height wins: 1440x1920 gives 1440 by width
  // and 1920 by height, so 1920. Flexible roots use the screen's own height, and with neither fit
  // the design height stands.
  const Case cases[] = {
      {S::Flexible, false, false, 1080, 1920, 1920}, {S::Flexible, false, false, 720, 1280, 1280},
      {S::Constrained, true, false, 720, 1280, 1920}, {S::Constrained, true, false, 1080, 2400, 2400},
      {S::Constrained, true, false, 1920, 1080, 608}, {S::Constrained, false, true, 1080, 2400, 1920},
      {S::Constrained, true, true, 1080, 2400, 2400}, {S::Constrained, true, true, 1440, 1920, 1920},
      {S::Constrained, false, false, 1, 1, 1920},
  };
  quarl::UIRoot& root = MakeRoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh);
    root.scalingStyle = c.style;
    root.fitWidth = c.fit_width;
    root.fitHeight = c.fit_height;
    engine.screen().width = c.sw;
    engine.screen().height = c.sh;
    Frame();
    EXPECT_EQ(root.activeHeight(), c.active_height);
    // Derived from the rounded height, so the 608 case is about 1080.9 wide and not exactly 1080.
    EXPECT_NEAR(root.activeWidth(), c.active_height * static_cast<float>(c.sw) / static_cast<float>(c.sh), 0.01f);
    // The root's full height spans 2 world units whatever its active height, so one UI unit is 2 /
    // 1920 in the portrait design.
    EXPECT_FLOAT_EQ(root.transform().localScale().y, 2.0f / static_cast<float>(c.active_height));
    // UI units for each screen pixel: 1920 / 1280 = 1.5 on the small phone.
    EXPECT_FLOAT_EQ(root.pixelSizeAdjustment(), static_cast<float>(c.active_height) / static_cast<float>(c.sh));
    // The screen's middle is the root; its top-right corner is half the screen away.
    const kiln::Vector3 top_right = root.transform().InverseTransformPoint(
        root.ScreenToWorldPoint({static_cast<float>(c.sw), static_cast<float>(c.sh)}));
    EXPECT_NEAR(top_right.x, root.activeWidth() / 2, 0.01f);
    EXPECT_NEAR(top_right.y, c.active_height / 2.0f, 0.01f);
  }
  engine.screen().width = 0;  // no screen: the root keeps what it had
  Frame();
  // The value left by the last case of the table, not a new result.
  EXPECT_EQ(root.activeHeight(), 1920);
}

TEST_F(QuarlRootAnchors, ARootIgnoringScreenSizeKeepsItsScaleUntilTheFlagIsCleared) {
  quarl::UIRoot& root = MakeRoot();
  root.ignoreScreenSizeScaling = true;
  // Read before the screen turns, so the comparison after the frame shows that neither height nor
  // scale was touched.
  const kiln::Vector3 scale = root.transform().localScale();
  engine.screen().width = 1920;
  engine.screen().height = 1080;
  Frame();
  EXPECT_EQ(root.activeHeight(), 1920);
  EXPECT_EQ(root.transform().localScale(), scale);
  // The screen size has not changed since, so clearing the flag alone must make the next frame
  // catch up with it.
  root.ignoreScreenSizeScaling = false;
  Frame();
  EXPECT_EQ(root.activeHeight(), 608);
}

TEST_F(QuarlRootAnchors, EdgesFollowTheirTargetsWithRelativeAndAbsoluteOffsets) {
  kiln::GameObject& panel_go = PanelUnderRoot();
  quarl::UIWidget& frame = Widget(panel_go, "frame", 400, 200);
  frame.transform().set_localPosition({100, 50, 0});
  quarl::UIWidget& inner = Widget(frame.gameObject(), "inner", 10, 10);
  inner.set_pivot(quarl::Pivot::BottomLeft);
  // Left half of the frame, 10 in from its edges.
  inner.SetAnchor(&frame.transform(), 0, 10, 0, 10, 0.5f, -10, 1, -10);
  // Measured from the frame's left edge, the left side is at 0 * 400 + 10 = 10 and the right side
  // at 0.5 * 400 - 10 = 190, which makes 180. Vertically it runs from 10 to 190 of 200.
  EXPECT_EQ(inner.width(), 200 - 20);
  EXPECT_EQ(inner.height(), 200 - 20);
  // The frame's own origin is its centre, so its bottom left corner is (-200, -100) in the space
  // of its child.
  EXPECT_EQ(inner.transform().localPosition(), kiln::Vector3(-200 + 10, -100 + 10, 0)) << "its pivot at the bottom left";

  frame.SetDimensions(600, 300);
  Frame();
  EXPECT_EQ(inner.width(), 300 - 20);
  EXPECT_EQ(inner.height(), 300 - 20);

  // Anchored to a bare object: its position is all four sides.
  kiln::GameObject& point = Child(panel_go, "point");
  point.transform().set_localPosition({-50, -50, 0});
  quarl::UIWidget& box = Widget(panel_go, "box", 10, 10);
  // The offsets go left, bottom, right, top. From -20 to 20 and from -10 to 10 makes a box of 40
  // by 20 centred on the point.
  box.SetAnchor(&point, -20, -10, 20, 10);
  EXPECT_EQ(box.width(), 40);
  EXPECT_EQ(box.height(), 20);
  EXPECT_EQ(box.transform().localPosition(), kiln::Vector3(-50, -50, 0));

  // Without targets the rect keeps its size and place.
  inner.ResetAnchors();
  frame.SetDimensions(100, 100);
  Frame();
  // Still 300 - 20 from the earlier frame size, although the frame is now just 100 wide.
  EXPECT_EQ(inner.width(), 280);
  EXPECT_FALSE(inner.isAnchored());
}

TEST_F(QuarlRootAnchors, OneAnchoredEdgeMovesOnlyThatEdge) {
  kiln::GameObject& panel_go = PanelUnderRoot();
  quarl::UIRoot& root = *quarl::UIRoot::list().front();
  quarl::UIWidget& bar = Widget(panel_go, "bar", 100, 50);
  bar.leftAnchor.Set(&root.transform(), 0, 20);
  // The left anchor was set directly on its field, so it has to be applied by hand before the
  // edges are read.
  bar.UpdateAnchors();
  const quarl::Edges e = InRoot(bar, root);
  EXPECT_NEAR(e.left, -540 + 20, 0.01f) << "20 right of the screen's left edge";
  // The bar was 100 wide around 0. Its right edge stays at 50 while the left goes to -520, so the
  // bar is stretched and not shifted.
  EXPECT_NEAR(e.right, 50, 0.01f) << "the right edge stayed";
  EXPECT_NEAR(e.top - e.bottom, 50, 0.01f);
}

// A cycle of anchors must end, or the frame would never finish.
TEST_F(QuarlRootAnchors, AnchorCyclesSettleWithoutHanging) {
  kiln::GameObject& panel_go = PanelUnderRoot();
  quarl::UIWidget& a = Widget(panel_go, "a", 100, 100);
  quarl::UIWidget& b = Widget(panel_go, "b", 100, 100);
  // Each asks to sit 10 beyond the other, which no placement can satisfy. What is checked is that
  // the frames end and the sizes hold their minimum.
  a.SetAnchor(&b.gameObject(), 10, 10, 10, 10);
  b.SetAnchor(&a.gameObject(), 10, 10, 10, 10);
  Frames(3);
  EXPECT_GE(a.width(), quarl::UIWidget::kMinSize);
  EXPECT_GE(b.width(), quarl::UIWidget::kMinSize);
  a.SetAnchor(&a.gameObject());  // itself
  Frame();
  EXPECT_GE(a.width(), quarl::UIWidget::kMinSize);
}

TEST_F(QuarlRootAnchors, AnchorsSetToUpdateOnEnableApplyOnceEachEnable) {
  kiln::GameObject& panel_go = PanelUnderRoot();
  quarl::UIWidget& frame = Widget(panel_go, "frame", 400, 200);
  quarl::UIWidget& inner = Widget(panel_go, "inner", 10, 10);
  // Chosen before the anchors are set, so the frames that follow already obey it.
  inner.updateAnchors = quarl::UIRect::AnchorUpdate::OnEnable;
  inner.SetAnchor(&frame.gameObject());
  Frame();
  EXPECT_EQ(inner.width(), 400);
  frame.set_width(500);
  Frames(2);
  EXPECT_EQ(inner.width(), 400) << "not while enabled";
  // Switching off and on again within one frame counts as a new enable, and the next frame applies
  // the anchors once more.
  inner.set_enabled(false);
  inner.set_enabled(true);
  Frame();
  EXPECT_EQ(inner.width(), 500);
}

}  // namespace
}  // namespace vorn_test
