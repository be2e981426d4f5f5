#include "res/abstract_loaded.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "loader_fixture.h"
#include "quarl/ui_atlas.h"
#include "res/loader_registry.h"
#include "res/ui_loadeds.h"
#include "support/alloc_meter.h"

namespace vorn_test {
namespace {

using vorn::AbstractLoaded;
using vorn::AbstractLoader;
using vorn::LoaderMode;
using vorn::UISpriteLoaded;

class LoadedRecords : public LoaderFixture {
 public:
  // A plain record noting the order it was answered in.
  AbstractLoaded& Noting(const std::string& note) {
    return AbstractLoaded::AutoNew<AbstractLoaded>(
        "ui/bag", true, [this, note](bool, kiln::Object*, const std::shared_ptr<AbstractLoader>&,
                                     const std::string&) { order.push_back(note); });
  }
  std::vector<std::string> order;
};

TEST_F(LoadedRecords, AutoNewCountsNewRecordsAndHandsOutTheLastReturned) {
  const std::type_index type = typeid(UISpriteLoaded);
  auto& first = AbstractLoaded::AutoNew<UISpriteLoaded>("a", false, nullptr);
  auto& second = AbstractLoaded::AutoNew<UISpriteLoaded>("b", true, nullptr);
  EXPECT_EQ(AbstractLoaded::Counter(type), 2);
  EXPECT_EQ(first.type(), type);
  EXPECT_FALSE(first.autoReturn);

  first.spriteName = "gem";
  first.showLoading = true;
  first.isDirty = true;
  AbstractLoaded::ReturnLoaded(first);
  AbstractLoaded::ReturnLoaded(second);
  EXPECT_EQ(AbstractLoaded::FreeCount(type), 2u);

  auto& again = AbstractLoaded::AutoNew<UISpriteLoaded>("c", true, nullptr);
  EXPECT_EQ(&again, &second) << "last returned, first taken";
  auto& older = AbstractLoaded::AutoNew<UISpriteLoaded>("d", true, nullptr);
  EXPECT_EQ(&older, &first);
  EXPECT_EQ(older.path, "d");
  EXPECT_TRUE(older.spriteName.empty());
  EXPECT_FALSE(older.showLoading);
  EXPECT_FALSE(older.isDirty);
  EXPECT_EQ(AbstractLoaded::Counter(type), 2) << "no new record while one was free";
}

TEST_F(LoadedRecords, PrintAllLogsFreeAndCreatedRecordsPerClass) {
  std::vector<std::string> lines;
  engine.debug().AddHook([&](std::string_view message, std::string_view, kiln::LogType type) {
    if (type == kiln::LogType::Log) lines.emplace_back(message);
  });
  auto& sprite = AbstractLoaded::AutoNew<UISpriteLoaded>("a", true, nullptr);
  AbstractLoaded::AutoNew<UISpriteLoaded>("b", true, nullptr);
  AbstractLoaded::AutoNew<AbstractLoaded>("c", true, nullptr);
  AbstractLoaded::ReturnLoaded(sprite);

  AbstractLoaded::PrintAll();

  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "all loadeds:\nUISpriteLoaded:1\n");
  EXPECT_EQ(lines[1], "all news:\nUISpriteLoaded:2\nAbstractLoaded:1\n");
}

TEST_F(LoadedRecords, ARecordReturnedTwiceIsPooledOnce) {
  auto& record = AbstractLoaded::AutoNew<UISpriteLoaded>("a", true, nullptr);
  AbstractLoaded::ReturnLoaded(record);
  AbstractLoaded::ReturnLoaded(record);
  EXPECT_TRUE(Logged("AbstractLoaded", "UISpriteLoaded is already in its pool"));
  // Pooled twice, one record would serve the next two requests.
  EXPECT_EQ(AbstractLoaded::FreeCount(typeid(UISpriteLoaded)), 1u);
  auto& first = AbstractLoaded::AutoNew<UISpriteLoaded>("b", true, nullptr);
  auto& second = AbstractLoaded::AutoNew<UISpriteLoaded>("c", true, nullptr);
  EXPECT_NE(&first, &second);
}

TEST_F(LoadedRecords, OnlyPooledRecordsGoBack) {
  UISpriteLoaded stray;
  EXPECT_THROW(AbstractLoaded::ReturnLoaded(stray), std::logic_error);
}

TEST_F(LoadedRecords, ACallbackAskingTheSameLoaderAgainLeavesNoRecordOfThePassBehind) {
  auto loader = Cached("ui/bag");
  auto& asks_again = AbstractLoaded::AutoNew<AbstractLoaded>(
      "ui/bag", true, [&](bool, kiln::Object*, const std::shared_ptr<AbstractLoader>&, const std::string&) {
        order.push_back("1");
        // The script asks for the same picture from its callback.
        auto again = Request("ui/bag");
        again->AddLoaded(&Noting("nested"));
        again->Start();
      });
  for (AbstractLoaded* record : {&asks_again, &Noting("2"), &Noting("3")}) {
    Request("ui/bag");  // the request's own reference
    loader->AddLoaded(record);
  }
  loader->Start();

  EXPECT_EQ(order, (std::vector<std::string>{"1", "nested", "2", "3"}));
  EXPECT_EQ(AbstractLoaded::FreeCount(typeid(AbstractLoaded)), 4u) << "every record went back";
  EXPECT_EQ(loader->RefCount(), 1) << "each record gave its request's reference back";
}

TEST_F(LoadedRecords, AFailingCallbackCostsTheOtherRecordsNothing) {
  auto loader = Cached("ui/bag");
  Request("ui/bag");
  loader->AddLoaded(&AbstractLoaded::AutoNew<AbstractLoaded>(
      "ui/bag", true, [](bool, kiln::Object*, const std::shared_ptr<AbstractLoader>&, const std::string&) {
        throw std::runtime_error("script bug");
      }));
  Request("ui/bag");
  loader->AddLoaded(&Noting("after"));
  loader->Start();
  EXPECT_EQ(order, std::vector<std::string>{"after"});
  EXPECT_EQ(AbstractLoaded::FreeCount(typeid(AbstractLoaded)), 2u);
  EXPECT_EQ(loader->RefCount(), 1);
  EXPECT_TRUE(Logged("TestLoader", "script bug"));
}

TEST_F(LoadedRecords, AWarmRequestAllocatesNothing) {
  kiln::GameObject& prefab = engine.CreateGameObject("bag atlas");
  prefab.AddComponent<quarl::UIAtlas>();
  auto& widget = engine.CreateGameObject("icon").AddComponent<quarl::UISprite>();
  auto loader = Request("ui/bag");
  loader->Start();
  loader->Finish(&prefab);
  kept.reserve(64);
  auto ask = [&] {
    auto& record = AbstractLoaded::AutoNew<UISpriteLoaded>("ui/bag", true, nullptr);
    record.uiSprite = &widget;
    record.spriteName = "gem";
    auto request = Request("ui/bag");
    request->AddLoaded(&record);
    request->Start();
  };
  ask();
  ask();
  AllocMeter meter;
  for (int i = 0; i < 32; ++i) ask();
  // Records exist so that a request costs no allocation once the pools are warm.
  EXPECT_EQ(meter.peak_above_start(), 0u);
  EXPECT_EQ(AbstractLoaded::Counter(typeid(UISpriteLoaded)), 1);
  EXPECT_EQ(widget.spriteName(), "gem");
}

// --- the newest request for a target wins ------------------------------------------------

class OwnerTables : public LoaderFixture {
 public:
  OwnerTables() {
    for (const char* name : {"a", "b", "c"}) {
      kiln::GameObject& prefab = engine.CreateGameObject(std::string("atlas ") + name);
      atlases[name] = &prefab.AddComponent<quarl::UIAtlas>();
    }
  }
  struct Asked {
    std::shared_ptr<TestLoader> loader;
    UISpriteLoaded* record;
  };
  // A request of the sprite named `name` for the widget, loading.
  void Ask(const std::string& name) {
    const std::string path = std::string("ui/").append(name);
    auto loader = LoaderFixture::Request(path, LoaderMode::Async);
    auto& record = AbstractLoaded::AutoNew<UISpriteLoaded>(
        path, true,
        [this, name](bool, kiln::Object*, const std::shared_ptr<AbstractLoader>&, const std::string&) {
          answered += name;
        });
    record.uiSprite = &widget;
    record.spriteName = name;
    loader->AddLoaded(&record);
    loader->Start();
    requests[name] = {loader, &record};
  }
  void Finish(const std::string& name) { requests[name].loader->Finish(&atlases[name]->gameObject()); }
  // What a script does when it sets the widget's sprite itself.
  void SetDirectly() {
    AbstractLoader::SetLoadedDirty(&widget, typeid(UISpriteLoaded));
    widget.set_atlas(nullptr);
    widget.set_spriteName("direct");
  }
  std::string KeptLoaders() {
    std::string names;
    for (const auto& [name, request] : requests)
      if (request.loader->RefCount() > 0) names += name;
    return names;
  }

  quarl::UISprite& widget = engine.CreateGameObject("icon").AddComponent<quarl::UISprite>();
  std::map<std::string, quarl::UIAtlas*> atlases;
  std::map<std::string, Asked> requests;
  std::string answered;
};

TEST_F(OwnerTables, OnlyTheNewestRequestOrADirectSetDecidesTheWidget) {
  // Steps: a lower-case letter finishes that request, an upper-case one asks
  // for it ("A" and "B" are asked before the steps), '=' sets the widget
  // directly.
  struct Row {
    const char* steps;
    const char* sprite;
    const char* kept;  // the loaders whose reference the widget holds
  };
  const Row rows[] = {
      {"ab", "b", "b"},
      {"ba", "b", "b"},
      // The fault this pins: A finishing must not take B's entry with it,
      // or the direct set cannot cancel B and a stale sprite wins.
      {"a=b", "direct", ""},
      {"=ab", "direct", ""},
      {"b=a", "direct", "b"},
      // A third request after A finished still cancels B.
      {"aCbc", "c", "c"},
      {"aCcb", "c", "c"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.steps);
    AbstractLoader::ReleaseAll();
    requests.clear();
    answered.clear();
    widget.set_atlas(nullptr);
    widget.set_spriteName("");
    Ask("a");
    Ask("b");
    for (const char* step = row.steps; *step; ++step) {
      if (*step == '=') SetDirectly();
      else if (std::isupper(static_cast<unsigned char>(*step))) Ask(std::string(1, char(std::tolower(*step))));
      else Finish(std::string(1, *step));
    }
    EXPECT_EQ(widget.spriteName(), row.sprite);
    if (std::string(row.sprite) != "direct") {
      EXPECT_EQ(widget.atlas(), atlases[row.sprite]);
    } else {
      EXPECT_EQ(widget.atlas(), nullptr);
    }
    EXPECT_EQ(KeptLoaders(), row.kept);
    EXPECT_EQ(answered.size(), requests.size()) << "every request was answered";
    EXPECT_EQ(vorn::LoaderRegistry::Current().owners().Pending(widget.GetInstanceID(), typeid(UISpriteLoaded)),
              nullptr);
  }
}

TEST_F(OwnerTables, EntriesOfRequestsThatNeverEndGoWithTheirOwnerAfterTheInterval) {
  engine.time().set_maximumDeltaTime(1000);
  vorn::LoadedOwners& owners = vorn::LoaderRegistry::Current().owners();
  const std::type_index type = typeid(UISpriteLoaded);
  auto& gone = engine.CreateGameObject("gone").AddComponent<quarl::UISprite>();
  const int32_t gone_id = gone.GetInstanceID();
  auto pending = LoaderFixture::Request("ui/never", LoaderMode::Async);
  auto& record = AbstractLoaded::AutoNew<UISpriteLoaded>("ui/never", true, nullptr);
  record.uiSprite = &gone;
  pending->AddLoaded(&record);
  engine.DestroyImmediate(&gone.gameObject());

  Ask("a");  // the first rebuild runs at once
  EXPECT_EQ(owners.Pending(gone_id, type), nullptr);

  auto& later = engine.CreateGameObject("later").AddComponent<quarl::UISprite>();
  const int32_t later_id = later.GetInstanceID();
  auto& later_record = AbstractLoaded::AutoNew<UISpriteLoaded>("ui/never", true, nullptr);
  later_record.uiSprite = &later;
  pending->AddLoaded(&later_record);
  engine.DestroyImmediate(&later.gameObject());
  engine.step(599);
  AbstractLoader::ClearDirtyOwner2Loadeds();
  EXPECT_EQ(owners.Pending(later_id, type), &later_record);
  engine.step(1);
  AbstractLoader::ClearDirtyOwner2Loadeds();
  EXPECT_EQ(owners.Pending(later_id, type), nullptr);
  EXPECT_NE(owners.Pending(widget.GetInstanceID(), type), nullptr) << "a live owner keeps its entry";
}

// A record given back while its load had not ended leaves its owner's entry
// behind; neither a later request of that owner nor its rebuild may mark
// the record once it is free or serves another owner.
TEST_F(OwnerTables, AnEntryLeftBehindNoLongerReachesItsRecord) {
  vorn::LoadedOwners& owners = vorn::LoaderRegistry::Current().owners();
  const std::type_index type = typeid(UISpriteLoaded);
  const double now = engine.time().timeAsDouble();
  auto& first = engine.CreateGameObject("first").AddComponent<quarl::UISprite>();
  auto& second = engine.CreateGameObject("second").AddComponent<quarl::UISprite>();
  auto& record = AbstractLoaded::AutoNew<UISpriteLoaded>("ui/a", true, nullptr);
  record.uiSprite = &first;
  owners.Enlist(record, first, now);
  AbstractLoaded::ReturnLoaded(record);  // no end reported: the entry stays

  EXPECT_EQ(owners.Pending(first.GetInstanceID(), type), nullptr);
  owners.SetDirty(first, type);
  auto& again = AbstractLoaded::AutoNew<UISpriteLoaded>("ui/b", true, nullptr);
  ASSERT_EQ(&again, &record);
  EXPECT_FALSE(again.isDirty) << "a free record was marked";

  again.uiSprite = &second;
  owners.Enlist(again, second, now);
  auto& newer = AbstractLoaded::AutoNew<UISpriteLoaded>("ui/c", true, nullptr);
  newer.uiSprite = &first;
  owners.Enlist(newer, first, now);
  EXPECT_FALSE(again.isDirty) << "another owner's record was marked";
  EXPECT_EQ(owners.Pending(second.GetInstanceID(), type), &again);
  EXPECT_EQ(owners.Pending(first.GetInstanceID(), type), &newer);
  owners.Supersede(second, type, now);
  EXPECT_TRUE(again.isDirty) << "its own owner's newer request still marks it";
}

}  // namespace
}  // namespace vorn_test
