/*
 * Checks how the manager opens, registers and closes screens by name. Most tests open a Probe, a
 * screen that writes its own OnClose, destruction and clicks into the fixture's log, so the order
 * of events can be compared as a list. The templates object counts requests, which shows whether
 * an opening made a new instance or returned the one already registered. A name stays taken until
 * its screen is closed or its object is destroyed elsewhere.
 */
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/string_mapping_data.h"
#include "kiln/engine.h"
#include "quarl/ui_button.h"
#include "quarl/ui_panel.h"
#include "ui/screen_fixture.h"
#include "ui/ui_draw_call_shaders.h"

namespace vorn_test {
namespace {

using vorn::UIBase;
using vorn::UIManager;

using Log = std::vector<std::string>;

// A screen that writes what happens to it.
class Probe : public UIBase {
 public:
  // Not owned. Null turns notes off, which the fixture uses during teardown.
  Log* log = nullptr;
  std::function<void()> on_close;
  int inits = 0;
  std::string last_click;

  void Note(const std::string& what) {
    if (log) log->push_back(UIName + ":" + what);
  }
  void OnClick(kiln::GameObject* go) override {
    // The name is copied before Close, because the button is a child of the screen and is
    // destroyed with it.
    last_click = go ? go->name() : "";
    Close();
    Note("clicked " + last_click);  // after its own close: the object is gone, the memory is not
  }
  void OnClose() override {
    // The manager must drop the name before it calls OnClose; otherwise the note reads differently
    // and the exact log comparison fails.
    Note(UIManager::IsOpen(UIName) ? "OnClose while open" : "OnClose");
    if (on_close) on_close();
  }

 protected:
  void OnDestroy() override { Note("destroyed"); }
};

// Exists to be a type that a Probe is not, for the request that must be refused.
class OtherScreen : public UIBase {};

class ScreenManager : public ScreenFixture {
 protected:
  ScreenManager() {
    // The empty name gets a template too, since the id test opens a screen under it.
    for (const char* name : {"ui_alert", "ui_tip", "ui_loading", "ui_pc_loading", ""})
      AddTemplate(name, PanelTemplate(name));
  }
  // The log goes before the engine that still holds screens.
  ~ScreenManager() override {
    // This class's members are destroyed before its base, so a Probe destroyed with the engine
    // would write into a dead log from OnDestroy.
    for (Probe* p : engine.FindObjectsOfType<Probe>(true)) p->log = nullptr;
  }
  Probe* Open(const std::string& name) {
    Probe* p = UIManager::InitUIComponent<Probe>(name);
    // Attached once the screen has been returned, so nothing that happens during opening is noted.
    if (p) p->log = &log;
    return p;
  }
  void Desktop() {
    engine.application().set_profile(kiln::PlatformProfile::Windows);
    engine.prefs().SetInt("__PC_SOLUTION_HEIGHT__", 1080);
  }

  Log log;
};

TEST_F(ScreenManager, OpeningAnOpenNameReturnsTheSameScreenWithoutANewInstance) {
  Probe* first = Open("ui_alert");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->UIName, "ui_alert");
  EXPECT_EQ(&first->transform().parent()->gameObject(), root_object);
  EXPECT_EQ(Open("ui_alert"), first);
  // Still 1 after two opens, so the second call was answered from the registered screen.
  EXPECT_EQ(Asked("Loading/Asset/ui_alert"), 1);
  EXPECT_EQ(UIManager::GetUIComponent("ui_alert"), first);
  EXPECT_EQ(UIManager::InitUIComponent<OtherScreen>("ui_alert"), nullptr) << "another type holds the name";
  EXPECT_TRUE(UIManager::IsOpen("ui_alert"));
}

TEST_F(ScreenManager, PlacesScalesAndAnchorsByLayout) {
  struct Case {
    bool desktop;
    std::string name;
    // The opener's name and the template can differ: on desktop ui_loading is made from
    // ui_pc_loading but stays registered as ui_loading.
    std::string template_asked;
    float scale;
    bool anchored;
  };
  const float pc = 0.31640625f;
  const std::vector<Case> cases = {
      {false, "ui_alert", "ui_alert", 1, true},
      {false, "ui_loading", "ui_loading", 1, true},
      {true, "ui_alert", "ui_alert", pc, true},
      // The desktop loading screen alone keeps its authored size.
      {true, "ui_loading", "ui_pc_loading", pc, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (c.desktop ? " desktop" : " phone"));
    if (c.desktop) Desktop();
    // Requests are counted per case, and ui_alert appears in two of them.
    templates->asked.clear();
    Probe* screen = Open(c.name);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Asked("Loading/Asset/" + c.template_asked), 1);
    EXPECT_EQ(screen->UIName, c.name) << "registered under the opener's name";
    EXPECT_TRUE(UIManager::IsOpen(c.name));
    const kiln::Transform& t = screen->transform();
    EXPECT_EQ(t.localPosition(), (kiln::Vector3{3, 4, -5000})) << "z replaced, x and y kept";
    EXPECT_FLOAT_EQ(t.localScale().x, c.scale);
    EXPECT_FLOAT_EQ(t.localScale().z, c.scale);
    auto* panel = screen->gameObject().GetComponent<quarl::UIPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->isAnchored(), c.anchored);
    // A screen that is not anchored has no edges to compare.
    if (c.anchored) {
      EXPECT_EQ(panel->leftAnchor.target.get(), &root_object->transform());
      EXPECT_EQ(panel->leftAnchor.absolute, -5);
      EXPECT_EQ(panel->bottomAnchor.relative, 0);
      EXPECT_EQ(panel->rightAnchor.relative, 1);
      EXPECT_EQ(panel->topAnchor.absolute, 5);
    }
    // Closes the screen and puts the phone setup back, so that no case depends on the one before
    // it.
    UIManager::CloseAll();
    engine.prefs().DeleteKey("__PC_SOLUTION_HEIGHT__");
    engine.application().set_profile(kiln::PlatformProfile::Android);
  }
}

TEST_F(ScreenManager, APlainCloseSkipsOnCloseAndAnEscapeCloseRunsItAfterTheEntryIsGone) {
  Probe* alert = Open("ui_alert");
  // The second argument decides whether OnClose runs; destruction happens either way.
  UIManager::Close("ui_alert", false);
  EXPECT_EQ(log, (Log{"ui_alert:destroyed"}));
  EXPECT_FALSE(UIManager::IsOpen("ui_alert"));

  log.clear();
  alert = Open("ui_alert");
  kiln::Ref<Probe> handle(alert);
  UIManager::Close("ui_alert", true);
  EXPECT_EQ(log, (Log{"ui_alert:OnClose", "ui_alert:destroyed"}));
  // No frame has run since the close, so an empty handle proves immediate destruction.
  EXPECT_FALSE(handle) << "destroyed at once, not at the end of the frame";

  log.clear();
  // Closing a name that was never opened, or one already closed, must do nothing, even when
  // OnClose is asked for.
  UIManager::Close("never_opened", true);
  UIManager::Close("ui_alert", true);
  EXPECT_TRUE(log.empty());
}

TEST_F(ScreenManager, CloseAllDisposesInOpeningOrderWithoutOnClose) {
  UIManager::CloseAll();  // empty: nothing happens
  Open("ui_tip");
  Open("ui_alert");
  Open("ui_loading");
  UIManager::CloseAll();
  // Opening order here differs from alphabetical order, which would put ui_alert first, so a
  // registry sorted by name would fail.
  EXPECT_EQ(log, (Log{"ui_tip:destroyed", "ui_alert:destroyed", "ui_loading:destroyed"}));
  for (const char* name : {"ui_tip", "ui_alert", "ui_loading"}) EXPECT_FALSE(UIManager::IsOpen(name)) << name;
  log.clear();
  EXPECT_NE(Open("ui_alert"), nullptr) << "a closed name opens again";
  EXPECT_EQ(Asked("Loading/Asset/ui_alert"), 2);
}

// A screen whose object went away with its parent (a scene change, a
// script's Destroy) must neither block its name nor be touched again.
TEST_F(ScreenManager, AScreenDestroyedElsewhereCountsAsClosed) {
  struct Case {
    const char* what;
    std::function<void()> then;
  };
  const std::vector<Case> cases = {
      {"reopened", [&] {
         Probe* again = Open("ui_alert");
         ASSERT_NE(again, nullptr);
         EXPECT_TRUE(UIManager::IsOpen("ui_alert"));
         // One request for the first opening and one for this: the dead entry was replaced, not
         // returned.
         EXPECT_EQ(Asked("Loading/Asset/ui_alert"), 2);
       }},
      {"closed", [&] {
         UIManager::Close("ui_alert", true);
         EXPECT_TRUE(log.empty()) << "no OnClose on a destroyed screen";
         EXPECT_FALSE(UIManager::IsOpen("ui_alert"));
       }},
      {"closed with the rest", [&] {
         Open("ui_tip");
         log.clear();
         UIManager::CloseAll();
         // Only the living screen is disposed of; the destroyed alert's leftover entry adds no
         // note.
         EXPECT_EQ(log, (Log{"ui_tip:destroyed"}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    templates->asked.clear();
    Probe* alert = Open("ui_alert");
    engine.Destroy(&alert->gameObject());
    // Destroy is deferred, so the object is really gone only after this frame.
    Frame();
    EXPECT_FALSE(UIManager::IsOpen("ui_alert"));
    EXPECT_EQ(UIManager::GetUIComponent("ui_alert"), nullptr);
    // Drops the note of the destruction itself, so each case checks only what the manager does
    // next.
    log.clear();
    c.then();
    // The reopened case leaves a living alert behind, which would otherwise be handed to the next
    // case.
    UIManager::CloseAll();
  }
}

// The usual way a screen goes: its own button's handler closes it and
// carries on. Run here with nothing of the engine's frame around it.
TEST_F(ScreenManager, AScreenClosedFromItsOwnClickHandlerIsSafe) {
  Probe* alert = Open("ui_alert");
  kiln::GameObject& button = Child(alert->gameObject(), "btn_yes");
  auto& control = button.AddComponent<quarl::UIButton>();
  // The handler is bound by object and method name, and both the object and the button vanish
  // while it runs.
  control.onClick->Add(&alert->gameObject(), "OnClick");
  control.onClick->Execute(&button);
  // The destruction is noted first because Close destroys the screen inside the handler, which
  // then goes on to its last note.
  EXPECT_EQ(log, (Log{"ui_alert:destroyed", "ui_alert:clicked btn_yes"}));
  EXPECT_FALSE(UIManager::IsOpen("ui_alert"));
  // A frame run afterwards must cope with whatever the closed screen left pending.
  Frame();
}

TEST_F(ScreenManager, ATemplateThatCannotBeMadeOpensNothing) {
  // No template was added under this name, so the request is made but nothing gets registered.
  Probe* missing = Open("ui_update_announce");
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(Asked("Loading/Asset/ui_update_announce"), 1);
  EXPECT_FALSE(UIManager::IsOpen("ui_update_announce"));
  EXPECT_EQ(UIManager::OpenUIComponent("ui_update_announce"), nullptr);
  // The draw-call shader table is asked for all the same.
  EXPECT_GE(Asked(std::string(vorn::UIDrawCallShaders::kPath)), 1);
}

TEST_F(ScreenManager, WithoutTheLoadingUIRootNothingOpensAndAnErrorIsLogged) {
  engine.DestroyImmediate(root_object);
  EXPECT_EQ(Open("ui_alert"), nullptr);
  // The root is checked before the template is requested, so a failed opening costs no load.
  EXPECT_EQ(Asked("Loading/Asset/ui_alert"), 0);
  EXPECT_FALSE(UIManager::IsOpen("ui_alert"));
  EXPECT_TRUE(problems.Contains("no loading UI root: ui_alert is not opened"));
}

TEST_F(ScreenManager, ScriptScreensOpenAsPlainScreensAndIdsNameScreens) {
  kiln::GameObject* own = UIManager::OpenUIComponent("ui_tip");
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own->GetComponent<UIBase>(), nullptr);
  // A plain UIBase is not a Probe, so the typed request is refused and the open screen is left
  // alone.
  EXPECT_EQ(UIManager::InitUIComponent<Probe>("ui_tip"), nullptr) << "held by a plain screen";

  // An id is a position in this list: 0 is ui_tip and 1 is the empty string.
  vorn::StringMappingData::AddLuaCacheString("ui_tip");
  vorn::StringMappingData::AddLuaCacheString("");
  EXPECT_TRUE(UIManager::IsOpen(0));
  EXPECT_FALSE(UIManager::IsOpen(1)) << "the empty name is not open";
  EXPECT_FALSE(UIManager::IsOpen(99)) << "an id past the list reads as the empty name";
  ASSERT_NE(UIManager::OpenUIComponent(""), nullptr);
  EXPECT_TRUE(UIManager::IsOpen(1));
  // A negative id also reads as the empty name, so it turns true once that screen is open.
  EXPECT_TRUE(UIManager::IsOpen(-1));
}

TEST_F(ScreenManager, ATemplateCarryingItsScreenKeepsIt) {
  nlohmann::json node = PanelTemplate("ui_alert");
  // The template brings its own screen component, which the manager must adopt instead of adding a
  // second one.
  node["components"].push_back({{"type", "UIBase"}});
  AddTemplate("ui_custom", node);
  kiln::GameObject* own = UIManager::OpenUIComponent("ui_custom");
  ASSERT_NE(own, nullptr);
  int screens = 0;
  // The cast also counts classes derived from UIBase, so an extra screen of another type would be
  // noticed.
  for (kiln::Component* c : own->components()) screens += dynamic_cast<UIBase*>(c) != nullptr;
  EXPECT_EQ(screens, 1);
  // The node was built for ui_alert, yet the screen takes the name it was opened under.
  EXPECT_EQ(own->GetComponent<UIBase>()->UIName, "ui_custom");
}

}  // namespace
}  // namespace vorn_test
