#include "quarl/event_delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kiln/engine.h"
#include "quarl/ui_button.h"
#include "quarl/ui_event_listener.h"
#include "quarl/ui_panel.h"
#include "quarl/ui_widget.h"
#include "quarl_fixture.h"

namespace vorn_test {
namespace {

TEST(QuarlEventDelegates, OneShotsRunOnceAndChangesWaitForTheNextRun) {
  auto list = std::make_shared<quarl::EventDelegateList>();
  std::string log;
  list->Add([&] { log += "a"; });
  list->Add([&] { log += "b"; }, true);
  list->Add({});  // an empty callback is not kept
  list->Add([&] {
    log += "c";
    list->Add([&] { log += "d"; });  // added while running: next run
  }, true);
  EXPECT_EQ(list->size(), 3u);
  list->Execute();
  EXPECT_EQ(log, "abc");
  list->Execute();
  EXPECT_EQ(log, "abcad");
  EXPECT_EQ(list->size(), 2u);
}

TEST(QuarlEventDelegates, ACallbackMayDropTheLastOwnerOfItsList) {
  auto list = std::make_shared<quarl::EventDelegateList>();
  int after = 0;
  list->Add([&] { list.reset(); });
  list->Add([&] { ++after; });
  list->Execute();
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(after, 1);
}

TEST(QuarlButton, ClicksRunTheListOnlyWhileEnabled) {
  kiln::Engine engine;
  engine.MakeCurrent();
  auto& button = engine.CreateGameObject("Btn").AddComponent<quarl::UIButton>();
  int clicks = 0;
  button.onClick->Add([&] { ++clicks; });
  button.OnClick();
  button.isEnabled = false;
  button.OnClick();
  button.isEnabled = true;
  button.gameObject().SetActive(false);
  button.OnClick();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace vorn_test

// --- the event camera -------------------------------------------------------

namespace vorn_test {
namespace {

class QuarlEvents : public QuarlFixture {
 protected:
  QuarlEvents() {
    root = &MakeRoot();
    panel = &Child(root->gameObject(), "panel").AddComponent<quarl::UIPanel>();
  }
  // A 200 x 200 target at (x, y) on the screen, recording its events.
  quarl::UIEventListener& Target(const std::string& name, float x, float y, int depth = 0) {
    kiln::GameObject& go = Child(panel->gameObject(), name);
    go.transform().set_localPosition({x - 540, y - 960, 0});
    auto& w = go.AddComponent<quarl::UIWidget>();
    w.SetDimensions(200, 200);
    w.set_depth(depth);
    auto& l = go.AddComponent<quarl::UIEventListener>();
    l.onClick = [this](kiln::GameObject* g) { log.push_back(g->name() + " click"); };
    l.onDoubleClick = [this](kiln::GameObject* g) { log.push_back(g->name() + " double"); };
    l.onPress = [this](kiln::GameObject* g, bool b) { log.push_back(g->name() + (b ? " press" : " release")); };
    l.onHover = [this](kiln::GameObject* g, bool b) { log.push_back(g->name() + (b ? " over" : " out")); };
    l.onSelect = [this](kiln::GameObject* g, bool b) { log.push_back(g->name() + (b ? " select" : " deselect")); };
    l.onDragStart = [this](kiln::GameObject* g) { log.push_back(g->name() + " drag start"); };
    l.onDrag = [this](kiln::GameObject* g, kiln::Vector2 d) { log.push_back(g->name() + " drag " + std::to_string(static_cast<int>(d.x))); };
    l.onDragEnd = [this](kiln::GameObject* g) { log.push_back(g->name() + " drag end"); };
    l.onDrop = [this](kiln::GameObject* g, kiln::GameObject* d) { log.push_back(g->name() + " drop " + (d ? d->name() : "")); };
    return l;
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  quarl::UIRoot* root = nullptr;
  quarl::UIPanel* panel = nullptr;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(QuarlEvents, ADragStartsPastTheThresholdAndEndsInADrop) {
  Target("a", 300, 300);
  Target("b", 700, 300);
  engine.input().BeginTouch(0, {300, 300});
  Frame();
  engine.input().MoveTouch(0, {330, 300});  // within the 40 pixel threshold
  Frame();
  EXPECT_EQ(Take(), (Log{"a press", "a select"}));
  engine.input().MoveTouch(0, {360, 300});
  Frame();
  engine.input().MoveTouch(0, {700, 300});
  Frame();
  engine.input().EndTouch(0);
  Frame();
  EXPECT_EQ(Take(), (Log{"a drag start", "a drag 30", "a drag 340", "a release", "a drag end", "b drop a"}))
      << "no click after moving that far";
}

TEST_F(QuarlEvents, AClickIsAReleaseOverThePressedObject) {
  Target("a", 300, 300);
  Target("b", 330, 300, 1);  // over a, closer than the click threshold
  Tap({210, 300});
  EXPECT_EQ(Take(), (Log{"a press", "a select", "a release", "a click"}));
  engine.input().BeginTouch(0, {210, 300});
  Frame();
  engine.input().MoveTouch(0, {420, 300});  // onto b, and too far
  Frame();
  engine.input().EndTouch(0);
  Frame();
  EXPECT_EQ(Take(), (Log{"a press", "a drag start", "a drag 210", "a release", "a drag end", "b drop a"}));

  // Down and up within one frame is still a tap.
  engine.input().BeginTouch(3, {420, 300});
  engine.input().EndTouch(3);
  Frame();
  EXPECT_EQ(Take(), (Log{"b press", "a deselect", "b select", "b release", "b click"}));
  // A cancelled touch neither clicks nor drops.
  engine.input().BeginTouch(4, {420, 300});
  Frame();
  engine.input().CancelTouch(4);
  Frame();
  EXPECT_EQ(Take(), (Log{"b press", "b release"}));
}

TEST_F(QuarlEvents, PressingElsewhereMovesTheSelection) {
  Target("a", 300, 300);
  Target("b", 700, 300);
  Tap({300, 300});
  Take();
  EXPECT_EQ(quarl::UICamera::selectedObject()->name(), "a");
  engine.input().BeginTouch(0, {700, 300});
  Frame();
  EXPECT_TRUE(quarl::UICamera::IsPressed(&panel->transform().Find("b")->gameObject()));
  engine.input().EndTouch(0);
  Frame();
  Tap({540, 1500});  // nothing there
  EXPECT_EQ(Take(), (Log{"b press", "a deselect", "b select", "b release", "b click", "b deselect"}));
  EXPECT_EQ(quarl::UICamera::selectedObject(), nullptr);
}

TEST_F(QuarlEvents, TheMouseHoversClicksAndDoubleClicks) {
  Target("a", 300, 300);
  engine.input().SetMousePosition({300, 300, 0});
  Frame();
  EXPECT_EQ(Take(), (Log{"a over"}));
  EXPECT_EQ(quarl::UICamera::currentScheme(), quarl::UICamera::ControlScheme::Mouse);
  for (int i = 0; i < 2; ++i) {
    engine.input().PressMouse(0);
    Frame();
    engine.input().ReleaseMouse(0);
    Frame();
  }
  EXPECT_EQ(Take(), (Log{"a press", "a select", "a release", "a click", "a press", "a release", "a click", "a double"}));
  engine.input().SetMousePosition({900, 300, 0});
  Frame();
  EXPECT_EQ(Take(), (Log{"a out"}));
  EXPECT_EQ(quarl::UICamera::hoveredObject(), nullptr);
}

TEST_F(QuarlEvents, ClippedAwayPartsTakeNoTouches) {
  panel->clipping = quarl::UIPanel::Clipping::SoftClip;
  panel->baseClipRegion = {-240, -660, 100, 100};  // around (300, 300) on the screen
  Target("a", 300, 300);
  Tap({300, 300});
  Tap({380, 300});  // on the widget, outside the window: a press on nothing
  EXPECT_EQ(Take(), (Log{"a press", "a select", "a release", "a click", "a deselect"}));
}

TEST_F(QuarlEvents, ACameraWithoutTouchIgnoresFingers) {
  Target("a", 300, 300);
  quarl::UICamera::current()->useTouch = false;
  Tap({300, 300});
  EXPECT_TRUE(Take().empty());
  quarl::UICamera::current()->useTouch = true;
  Tap({300, 300});
  EXPECT_EQ(quarl::UICamera::currentScheme(), quarl::UICamera::ControlScheme::Touch);
  EXPECT_EQ(Take().size(), 4u);
}

// A handler that destroys what it handles must not take the camera down.
TEST_F(QuarlEvents, HandlersMayDestroyTheirObject) {
  quarl::UIEventListener& a = Target("a", 300, 300);
  a.onPress = [this](kiln::GameObject* g, bool) { engine.DestroyImmediate(g); };
  Tap({300, 300});
  EXPECT_EQ(panel->transform().Find("a"), nullptr);
  EXPECT_EQ(quarl::UICamera::selectedObject(), nullptr);
}

TEST_F(QuarlEvents, MethodDelegatesReachLiveTargetsOnly) {
  struct Target : kiln::Behaviour, quarl::UIMethodTarget {
    std::vector<std::string>* calls = nullptr;
    void OnUIMethod(std::string_view method, kiln::GameObject* sender) override {
      calls->push_back(std::string(method) + " from " + (sender ? sender->name() : "none"));
    }
  };
  kiln::GameObject& go = engine.CreateGameObject("screen");
  std::vector<std::string> calls;
  go.AddComponent<Target>().calls = &calls;
  auto& disabled = go.AddComponent<Target>();
  disabled.calls = &calls;
  disabled.set_enabled(false);
  quarl::EventDelegateList list;
  list.Add(&go, "OnClick");
  list.Add(&go, "OnClickClose", true);
  list.Add(&go, "");  // not added
  kiln::GameObject& sender = engine.CreateGameObject("btn");
  list.Execute(&sender);
  list.Execute();
  EXPECT_EQ(calls, (std::vector<std::string>{"OnClick from btn", "OnClickClose from btn", "OnClick from none"}));
  engine.DestroyImmediate(&go);
  list.Execute(&sender);
  EXPECT_EQ(calls.size(), 3u);
}

}  // namespace
}  // namespace vorn_test
