/*
 * Checks how the desktop login turns a JSON object into buttons: one for each member, named after
 * its key, with icon and label read from its value. The screen is wired by hand in the fixture,
 * and Init may be called repeatedly on it. The background height follows the number of buttons in
 * the grid.
 */
#include "ui/ui_pc_login.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarl/ui_grid.h"
#include "ui/bridge_screen_fixture.h"

namespace vorn_test {
namespace {

using vorn::UIPcLogin;

class PcLoginScreen : public BridgeScreenFixture {
 protected:
  PcLoginScreen() {
    item = &Named("item");
    Control<quarl::UISprite>(*item, "button_sprite");
    Label(*item, "button_label");
    kiln::GameObject& root = Named("ui_pc_login_window");
    screen = &root.AddComponent<UIPcLogin>();
    quarl::UIGrid& grid = Control<quarl::UIGrid>(root, "grid");
    // Each button adds 80 to the fixed 200, so three give a height of 440.
    grid.cellHeight = 80;
    screen->uiGrid = &grid;
    screen->uiItem = item;
    screen->spBg = &Control<quarl::UISprite>(root, "bg");
    screen->btnNormal = &Control<quarl::UIButton>(root, "btn_normal");
    Label(screen->btnNormal->gameObject(), "label");
  }
  void Init(const std::string& config) {
    // The callback receives the clicked button's name, which is the member's key.
    screen->Init("Account", config, [this](const std::string& name) { clicked.push_back(name); });
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (kiln::Transform* t : screen->uiGrid->GetChildList()) names.push_back(t->gameObject().name());
    return names;
  }
  std::string Text(int i, const char* child) {
    kiln::Transform* t = screen->uiGrid->GetChild(i)->Find(child);
    // One helper reads both kinds of child: the text if it has a label, otherwise the sprite's
    // name.
    if (auto* label = t->gameObject().GetComponent<quarl::UILabel>()) return label->text();
    return t->gameObject().GetComponent<quarl::UISprite>()->spriteName();
  }

  kiln::GameObject* item = nullptr;
  UIPcLogin* screen = nullptr;
  std::vector<std::string> clicked;
};

TEST_F(PcLoginScreen, ButtonsFollowTheMemberOrder) {
  Init(R"({"steam":{"icon":"steam_icon","name":"Steam"},"epic":{"icon":"epic","name":"Epic"},"mail":{"name":7}})");
  // The order is that of the text; sorted keys would put epic first.
  EXPECT_EQ(Names(), (std::vector<std::string>{"steam", "epic", "mail"}));
  EXPECT_EQ(Text(0, "button_sprite"), "steam_icon");
  EXPECT_EQ(Text(1, "button_label"), "Epic");
  // A name that is a number is shown as its text, and a missing icon leaves the sprite name empty.
  EXPECT_EQ(Text(2, "button_label"), "7");
  EXPECT_EQ(Text(2, "button_sprite"), "");
  EXPECT_EQ(screen->spBg->height(), 200 + 3 * 80);
  EXPECT_EQ(screen->btnNormal->label()->text(), "Account");
  screen->OnClick(&screen->uiGrid->GetChild(1)->gameObject());
  EXPECT_EQ(clicked, (std::vector<std::string>{"epic"}));
}

TEST_F(PcLoginScreen, SecondOpenAddsASecondSet) {
  Init(R"({"a":{},"b":{}})");
  // Init appends and does not clear, unlike the login window, which reuses its buttons.
  Init(R"({"c":{}})");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(PcLoginScreen, HostileConfigurations) {
  std::string many = "{";
  // Builds "k0":{},"k1":{} and so on, with a comma before each member but the first, to go past
  // the button limit.
  for (int i = 0; i < 1000; ++i) many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":{}";
  many += "}";
  struct Case {
    const char* what;
    std::string config;
    size_t buttons;
  };
  // The NUL case needs its explicit length of 9: eight characters of valid JSON plus the NUL,
  // which a plain literal would drop. Members that are not objects still get a button.
  const std::vector<Case> cases = {
      {"not JSON", "{oops", 0}, {"an array", R"([{"icon":"x"}])", 0}, {"a string", R"("x")", 0},
      {"empty", "", 0},         {"a NUL", std::string("{\"a\":{}}\0", 9), 0},
      {"members of every kind", R"({"a":1,"b":null,"c":[1]})", 3},
      {"too many members", many, static_cast<size_t>(UIPcLogin::kMaxButtons)},
  };
  for (const Case& c : cases) {
    // Because Init appends, the buttons of the previous case must be gone at once or they would be
    // counted again.
    for (kiln::Transform* t : screen->uiGrid->GetChildList()) engine.DestroyImmediate(&t->gameObject());
    Init(c.config);
    EXPECT_EQ(Names().size(), c.buttons) << c.what;
    EXPECT_EQ(screen->spBg->height(), 200 + static_cast<int>(c.buttons) * 80) << c.what;
  }
}

}  // namespace
}  // namespace vorn_test
