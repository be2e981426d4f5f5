/*
 * Drives a vertical scroll view through its own press, drag and move calls, without touch input,
 * and checks where the content ends up. The fixture puts ten items under a clipped panel, with the
 * content's top edge level with the window's. Moving the view shifts its transform and the panel's
 * clip offset by opposite amounts, so the tests read the position from the offset alone. Coasting
 * and springing need frames to pass after the release, whereas direct moves take effect at once.
 */
#include "quarl/ui_scroll_view.h"

#include <gtest/gtest.h>

#include "quarl/spring_panel.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_slider.h"
#include "quarl_fixture.h"

namespace vorn_test {
namespace {

class QuarlScrollView : public QuarlFixture {
 protected:
  QuarlScrollView() {
    MakeRoot();
    kiln::GameObject& go = Child(quarl::UIRoot::list().front()->gameObject(), "view");
    panel = &go.AddComponent<quarl::UIPanel>();
    panel->clipping = quarl::UIPanel::Clipping::SoftClip;
    panel->baseClipRegion = {0, 0, 400, 300};
    view = &go.AddComponent<quarl::UIScrollView>();
    view->movement = quarl::UIScrollView::Movement::Vertical;
    for (int i = 0; i < 10; ++i) {
      auto& item = Child(go, "item" + std::to_string(i)).AddComponent<quarl::UIWidget>();
      item.SetDimensions(380, 100);
      // Item centres run from 100 down to -890, so the content spans from 150 to -940: 1090 high,
      // with its top at the window's top. That leaves 1090 - 300 = 790 to scroll.
      item.transform().set_localPosition({0, 100.0f - 110.0f * static_cast<float>(i), 0});
    }
    Frame();
  }
  // The drag a finger makes over some frames, through the view's own calls.
  void Fling(float per_frame, int frames) {
    // The drag comes before the frame in each step, so every frame has a movement to build
    // momentum from. The release adds no movement of its own.
    view->Press(true);
    for (int i = 0; i < frames; ++i) {
      view->Drag({0, per_frame});
      Frame();
    }
    view->Press(false);
  }
  float Scrolled() const { return -panel->clipOffset().y; }  // how far the content went up

  quarl::UIPanel* panel = nullptr;
  quarl::UIScrollView* view = nullptr;
};

TEST_F(QuarlScrollView, MomentumCoastsOnTheClockAndStops) {
  ASSERT_TRUE(view->bounds());
  EXPECT_NEAR(view->bounds()->size().y, 1090, 0.01f);
  int stopped = 0;
  view->onStoppedMoving = [&] { ++stopped; };
  Fling(20, 5);
  const float released = Scrolled();
  EXPECT_NEAR(released, 100, 0.01f);
  EXPECT_GT(view->currentMomentum().y, 500.0f) << "20 units a frame at 30 frames a second";
  // Stopping the game clock before the coasting begins would leave the content where it was
  // released if the view used scaled time.
  engine.time().set_timeScale(0);  // the UI coasts on unscaled time
  Frame();
  const float after_one = Scrolled();
  EXPECT_GT(after_one, released);
  Frames(60);
  EXPECT_EQ(view->currentMomentum(), kiln::Vector3::zero);
  // Told once when the momentum runs out, and not again in the frames that follow at rest.
  EXPECT_EQ(stopped, 1);
  // 600 a second fading at 9 a second goes about 600 / 9 further.
  EXPECT_NEAR(Scrolled() - released, 600.0f / 9.0f, 15.0f);
  EXPECT_NEAR(view->transform().localPosition().y, Scrolled(), 0.01f);
}

TEST_F(QuarlScrollView, AHeldFingerTakesTheFlingOut) {
  view->Press(true);
  view->Drag({0, 30});
  // While the finger rests, the momentum fades although the view is still pressed, so the release
  // has next to nothing to coast on.
  Frames(20);  // held still
  view->Press(false);
  const float released = Scrolled();
  Frames(30);
  EXPECT_NEAR(Scrolled(), released, 1.0f);
}

TEST_F(QuarlScrollView, WithoutSpringTheContentNeverLeavesTheView) {
  view->dragEffect = quarl::UIScrollView::DragEffect::Momentum;
  Fling(-40, 5);  // pulling the top down
  EXPECT_NEAR(Scrolled(), 0, 0.01f);
  // Asks for 10 * 200 = 2000 where there are 790 to go.
  Fling(200, 10);  // far past the bottom
  Frames(60);
  EXPECT_NEAR(Scrolled(), 1090 - 300, 0.01f) << "stopped at the end of the content";
}

TEST_F(QuarlScrollView, SpringingBackReachesTheEdgeExactly) {
  // Six pulls of 30 make 180, and at half pace about 90, which lies well between the two limits.
  Fling(-30, 6);
  EXPECT_LT(Scrolled(), -40.0f) << "pulled past the top at half the finger's pace";
  EXPECT_GT(Scrolled(), -180.0f);
  ASSERT_NE(view->gameObject().GetComponent<quarl::SpringPanel>(), nullptr);
  Frames(60);
  // The spring switches itself off on arrival. It has to land on the edge itself, as the tight
  // tolerance after it shows, and not just come near it.
  EXPECT_FALSE(view->gameObject().GetComponent<quarl::SpringPanel>()->enabled());
  EXPECT_NEAR(Scrolled(), 0, 1e-4f);
  EXPECT_NEAR(view->transform().localPosition().y, 0, 1e-4f);
}

TEST_F(QuarlScrollView, ScrollBarsShowAndSetThePosition) {
  // Placed beside the view and not inside it, as a child of the view would scroll away with the
  // content.
  kiln::GameObject& bar_go = Child(panel->gameObject().transform().parent()->gameObject(), "bar");
  auto& bg = Child(bar_go, "bg").AddComponent<quarl::UIWidget>();
  bg.SetDimensions(20, 300);
  auto& fg = Child(bar_go, "fg").AddComponent<quarl::UIWidget>();
  // With its pivot at the top, the thumb's local y is its upper edge: 150 is the top of the 300
  // high background.
  fg.set_pivot(quarl::Pivot::Top);
  auto& bar = bar_go.AddComponent<quarl::UIScrollBar>();
  bar.backgroundWidget = &bg;
  bar.foregroundWidget = &fg;
  bar.fillDirection = quarl::UIProgressBar::FillDirection::TopToBottom;
  view->verticalScrollBar = &bar;
  view->UpdateScrollbars(true);
  // The share of the content that fits the window, about 0.275.
  EXPECT_NEAR(bar.barSize(), 300.0f / 1090, 0.001f);
  EXPECT_EQ(bar.value(), 0);
  EXPECT_NEAR(fg.transform().localPosition().y, 150, 0.01f) << "the thumb at the top";

  view->SetDragAmount(0, 0.5f, true);
  // Half of the 790 that can be scrolled, so 395, not half of the whole content.
  EXPECT_NEAR(Scrolled(), (1090 - 300) * 0.5f, 0.01f);
  EXPECT_NEAR(bar.value(), 0.5f, 0.001f);
  // About 82.6, rounded to 83.
  EXPECT_EQ(fg.height(), kiln::Mathf::RoundToInt(300 * 300.0f / 1090));

  bar.set_value(1);
  EXPECT_NEAR(Scrolled(), 1090 - 300, 0.01f) << "dragging the bar moves the view";
}

TEST_F(QuarlScrollView, ResetPositionPutsTheContentAtItsPivot) {
  view->SetDragAmount(0, 1, false);
  view->ResetPosition();
  EXPECT_NEAR(Scrolled(), 0, 0.01f);
  // Content smaller than the view sits where its pivot says.
  for (int i = 2; i < 10; ++i) engine.DestroyImmediate(&view->transform().Find("item" + std::to_string(i))->gameObject());
  view->contentPivot = quarl::Pivot::Center;
  // Two items remain, 110 + 100 = 210 high in a window of 300, so there is room to spare and the
  // pivot decides where they go.
  view->ResetPosition();
  const auto b = view->bounds();
  ASSERT_TRUE(b);
  const kiln::Vector4 r = panel->finalClipRegion();
  EXPECT_NEAR(b->center.y, r.y, 0.01f);
  EXPECT_FALSE(view->shouldMoveVertically());
  view->disableDragIfFits = true;
  Fling(50, 3);
  // The bounds were taken before the fling. Had the view moved, the clip region's centre would no
  // longer match them.
  EXPECT_NEAR(b->center.y, panel->finalClipRegion().y, 0.01f) << "no drag when it all fits";
}

TEST_F(QuarlScrollView, MovingTheContentTellsTheClipMoveHandler) {
  int moves = 0;
  panel->onClipMove = [&](quarl::UIPanel* p) {
    EXPECT_EQ(p, panel);
    ++moves;
  };
  view->MoveRelative({0, 25, 0});
  view->MoveRelative({0, 0, 0});  // no move, no call
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(panel->clipOffset(), kiln::Vector2(0, -25));
  // MoveAbsolute takes a world vector, so 10 units of the parent are converted first. They add to
  // the 25 from before and make 35.
  view->MoveAbsolute(panel->transform().parent()->TransformVector({0, 10, 0}));
  EXPECT_EQ(panel->clipOffset(), kiln::Vector2(0, -35));
}

}  // namespace
}  // namespace vorn_test
