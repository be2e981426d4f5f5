#include "quarl/event_delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kiln/engine.h"
#include "quarl/ui_button.h"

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
