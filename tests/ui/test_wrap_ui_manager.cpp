/*
 * Tests the UIManager table that scripts use to open, query and close screens. The fixture
 * registers the binding and adds just enough of two templates, an alert and a loading screen, for
 * the manager to build them. Tests then mix Lua calls with C++ clicks and component reads, so both
 * sides must agree on what is open. Error messages are gathered by the state's handler, and bad
 * calls are expected to raise.
 */
#include "ui/wrap_ui_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_mapping_data.h"
#include "lbind/lbind.h"
#include "support/lua_script.h"
#include "ui/screen_fixture.h"
#include "ui/ui_loading.h"
#include "ui/ui_manager.h"

namespace vorn_test {
namespace {

class UIManagerScript : public ScreenFixture {
 protected:
  UIManagerScript() {
    // Records the message and passes the requested value back unchanged, so error handling stays
    // as the caller asked.
    state.SetErrorHandler([this](const lbind::ErrorEvent& e) {
      errors.emplace_back(e.message);
      return e.requested;
    });
    vorn::RegisterUIManager(state);
    AddTemplate("ui_alert", DialogTemplate("ui_alert", "UIAlert",
                                           {{"YesButton", Link("btn_yes")}, {"NoButton", Link("btn_no")},
                                            {"MessageLabel", Link("message")}}));
    // A bare panel is extended in place with the UILoading component and its two children. The
    // names given to Link must match the child names, label and bar, or the component's fields
    // would have nothing to point to.
    nlohmann::json loading = PanelTemplate("ui_loading");
    loading["components"].push_back({{"type", "UILoading"},
                                     {"properties", {{"ProgressLabel", Link("label")}, {"ProgressSlider", Link("bar")}}}});
    loading["children"] = {{{"name", "label"}, {"components", {Label(40)}}},
                           {{"name", "bar"}, {"components", {{{"type", "UISprite"}}, {{"type", "UISlider"}}}}}};
    AddTemplate("ui_loading", loading);
  }
  void Run(const std::string& code) {
    // ASSERT returns from this helper only; the test body continues after a failed chunk.
    ASSERT_TRUE(state.DoString(code, "=test")) << (errors.empty() ? "" : errors.back());
  }
  std::string Fails(const std::string& code) { return ErrorRaisedBy(state, code).value_or(""); }

  lbind::State state;
  std::vector<std::string> errors;
};

TEST_F(UIManagerScript, ScriptsOpenClickAndCloseAnAlert) {
  Run(R"(
    result = "none"
    UIManager.ShowAlert("T", "M", "Yes", "No", false, function(yes) result = tostring(yes) end, nil, false)
    opened = UIManager.IsOpen("ui_alert")
  )");
  EXPECT_EQ(state.GetGlobal<bool>("opened"), true);
  // Clicking yes must hand true to the script's callback, which stores it as text.
  Click(vorn::UIManager::GetUIComponent("ui_alert")->gameObject(), "btn_yes");
  EXPECT_EQ(state.GetGlobal<std::string>("result"), "true");
  // No button is clicked this time, so only the close callback can change the result from "true"
  // to "closed". IsOpen is asked in the same chunk, so the close has to count at once.
  Run(R"(
    UIManager.ShowConfirmAlert("T", "M", "OK", true, nil, function() result = "closed" end, false)
    UIManager.Close("ui_alert", true)
    still = UIManager.IsOpen("ui_alert")
  )");
  EXPECT_EQ(state.GetGlobal<std::string>("result"), "closed");
  EXPECT_EQ(state.GetGlobal<bool>("still"), false);
}

TEST_F(UIManagerScript, OverloadsGoByArgumentKinds) {
  // Needed before the script runs: IsOpen also takes a number, and 0 finds this screen through the
  // string added here.
  vorn::StringMappingData::AddLuaCacheString("ui_loading");
  Run(R"(
    before = UIManager.IsOpen(0)
    UIManager.ShowLoading()
    by_id, by_name = UIManager.IsOpen(0), UIManager.IsOpen("ui_loading")
    UIManager.SetLoadingProgress("42%")
    UIManager.SetLoadingProgress(0.25, true)
    UIManager.SetLoadingProgress(0.75, 2, false)
  )");
  EXPECT_EQ(state.GetGlobal<bool>("before"), false);
  EXPECT_EQ(state.GetGlobal<bool>("by_id"), true);
  EXPECT_EQ(state.GetGlobal<bool>("by_name"), true);
  auto* loading = dynamic_cast<vorn::UILoading*>(vorn::UIManager::GetUIComponent("ui_loading"));
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->ProgressLabel->text(), "42%");
  // The string form set the label and the two-argument form set the slider to 0.25. The
  // three-argument form only stored its step of 2: no frame has run since, so the slider has not
  // yet moved towards 0.75.
  EXPECT_FLOAT_EQ(loading->ProgressSlider->value(), 0.25f);
  EXPECT_FLOAT_EQ(loading->progressStep(), 2);
  Run("UIManager.CloseAll() after = UIManager.IsOpen('ui_loading')");
  // CloseAll takes the loading screen down too, within the same chunk.
  EXPECT_EQ(state.GetGlobal<bool>("after"), false);
}

TEST_F(UIManagerScript, BadArgumentsRaiseErrorsAndOpenNothing) {
  // Each call has a missing argument or one of the wrong kind, and must raise a script error
  // instead of falling back to some overload.
  const std::vector<std::string> calls = {
      "UIManager.IsOpen({})",
      "UIManager.IsOpen()",
      "UIManager.Close('ui_alert')",
      "UIManager.SetLoadingProgress(true)",
      "UIManager.ShowTip()",
      "UIManager.ShowAlert('T')",
      "UIManager.OpenUIComponent(nil)",
      "UIManager.ShowSplash(42)",
  };
  for (const std::string& call : calls) {
    // Puts the failing call into the test output, as every case shares one check.
    SCOPED_TRACE(call);
    EXPECT_NE(Fails(call), "") << "raised";
  }
  // Names that are no template open nothing and raise nothing.
  Run(R"(
    opened = {}
    for _, name in ipairs({"../ui_alert", "ui_al\0ert", string.rep("x", 5000), "", "/abs/ui_alert"}) do
      if UIManager.OpenUIComponent(name) ~= nil or UIManager.IsOpen(name) then opened[#opened + 1] = name end
    end
    count = #opened
  )");
  // The names tried are a path upwards, one with a zero byte in it, one of 5000 characters, an
  // empty one and an absolute path. Any that opened something would have been added to the list,
  // so the count must be zero.
  EXPECT_EQ(state.GetGlobal<int>("count"), 0);
}

}  // namespace
}  // namespace vorn_test
