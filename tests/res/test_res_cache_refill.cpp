// Refilling sprite widgets from templates already loaded: the synchronous
// setter answers these without a record round trip, so every case runs
// through it (with strings and with string ids) and through the record's
// way (the asynchronous form, which a cached loader answers at once) with
// the same expectations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>

#include "core/string_mapping_data.h"
#include "kiln/game_object.h"
#include "quarl/ui_atlas.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_texture.h"
#include "res/abstract_loaded.h"
#include "res/loader_registry.h"
#include "res/res_cache.h"
#include "res/res_module.h"
#include "res/ui_loadeds.h"
#include "res_cache_fixture.h"

namespace vorn_test {
namespace {

using vorn::AbstractLoaded;
using vorn::AbstractLoader;
using vorn::ReleaseOnDestroy;
using vorn::ResCache;

// Key under which the tests ask for the number of sprite records made, those free in the pool, and
// the one pending for a widget.
const std::type_index kSpriteRecord = typeid(vorn::UISpriteLoaded);

// The routes a fill can take: strings, string ids, or the asynchronous call.
enum class Form { Setter, StringIds, RecordWay };

// Every test runs once for each Form, and Fill hides the difference, so the expected counts have
// to hold whichever route is taken.
class ResCacheRefillTest : public ResCacheFixture, public testing::WithParamInterface<Form> {
 protected:
  void Fill(quarl::UISprite& widget, const std::string& path, const std::string& name) {
    switch (GetParam()) {
      case Form::Setter: ResCache::SetUISprite(&widget, path, name); break;
      case Form::StringIds: {
        // The size is read before the strings are added, because each one is appended at the end.
        // With 10 strings stored, the path gets id 10 and the name id 11.
        const int id = static_cast<int>(vorn::StringMappingData::luaCacheStrings().size());
        vorn::StringMappingData::AddLuaCacheString(path);
        vorn::StringMappingData::AddLuaCacheString(name);
        ResCache::SetUISprite(&widget, id, id + 1);
        break;
      }
      case Form::RecordWay: ResCache::SetUISpriteAsync(&widget, path, name, nullptr, false, 0, 0, 0, 1, false); break;
    }
  }
  // Loads the template of `path`; the test holds the reference returned.
  std::shared_ptr<vorn::AssetLoader> Warm(const std::string& path) {
    auto loader = vorn::AssetLoader::Loader(path, typeid(kiln::GameObject), vorn::LoaderMode::Sync);
    EXPECT_TRUE(loader);
    (*loader)->Start();
    EXPECT_TRUE((*loader)->IsSuccess()) << path;
    return *loader;
  }
  // A free record in the pool, so the first fill of a case is not the one
  // that makes it.
  void SpareRecord() {
    // Keeping the loader in spare_ holds the badges template in memory, so the fill below is
    // answered from the cache and its record is back in the pool when Fill returns.
    spare_ = Warm(kBadges);
    Fill(SpriteWidget("spare"), kBadges, "medal");
    ASSERT_EQ(AbstractLoaded::FreeCount(kSpriteRecord), 1u);
  }
  static quarl::UIAtlas* AtlasOf(const std::shared_ptr<vorn::AssetLoader>& loader) {
    // The atlas is a component of the template's object. Comparing this pointer with a widget's
    // atlas tells which loader filled the widget, even when two loaders had the same path.
    return loader->GetResultObject<kiln::GameObject>()->GetComponent<quarl::UIAtlas>();
  }
  static vorn::AbstractLoaded* Pending(const quarl::UIWidget& widget) {
    // Gives null when no sprite record is waiting for this widget.
    return vorn::LoaderRegistry::Current().owners().Pending(widget.GetInstanceID(), kSpriteRecord);
  }

 private:
  std::shared_ptr<vorn::AssetLoader> spare_;
};

TEST_P(ResCacheRefillTest, RefillsKeepOneReferencePerWidgetAndTemplate) {
  auto icons = Warm(kIcons);
  auto badges = Warm(kBadges);
  auto& widget = SpriteWidget();
  Fill(widget, kIcons, "star");
  EXPECT_EQ(AbstractLoaded::Counter(kSpriteRecord), 1) << "the first request makes its record";
  EXPECT_EQ(AbstractLoaded::FreeCount(kSpriteRecord), 1u);

  // Set by hand so that the fills in the loop have something to overwrite. The check after the
  // loop fails if a repeated fill skips the loader's settings.
  icons->UseDownloadGroup = true;
  for (int frame = 0; frame < 3; ++frame) {
    Fill(widget, kIcons, "star");
    EXPECT_EQ(widget.atlas(), AtlasOf(icons));
    EXPECT_EQ(widget.spriteName(), "star");
    EXPECT_EQ(icons->RefCount(), 2) << "the test's and the widget's";
    EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(widget), 1u);
  }
  EXPECT_FALSE(icons->UseDownloadGroup) << "each request sets its group flag";

  // A change of template adds the new loader to the widget's table without dropping the old one.
  // The return to the icons therefore finds them already kept, and their count stays at 2.
  Fill(widget, kBadges, "medal");
  EXPECT_EQ(widget.atlas(), AtlasOf(badges));
  EXPECT_EQ(widget.spriteName(), "medal");
  EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(widget), 2u) << "the widget keeps what it was given before";
  EXPECT_EQ(badges->RefCount(), 2);
  Fill(widget, kIcons, "star");
  EXPECT_EQ(widget.atlas(), AtlasOf(icons));
  EXPECT_EQ(icons->RefCount(), 2);
  EXPECT_EQ(badges->RefCount(), 2);
  // Six fills have run by now. They leave nothing pending and have made no record beyond the
  // first, so that one is reused or not needed at all.
  EXPECT_EQ(Pending(widget), nullptr);
  EXPECT_EQ(AbstractLoaded::Counter(kSpriteRecord), 1);
  EXPECT_EQ(AbstractLoaded::FreeCount(kSpriteRecord), 1u);

  // With the widget gone, both of its references are returned and only those held by the test
  // remain.
  engine.Destroy(&widget.gameObject());
  Steps(1);
  EXPECT_EQ(icons->RefCount(), 1);
  EXPECT_EQ(badges->RefCount(), 1);
}

TEST_P(ResCacheRefillTest, TheObjectsFirstWidgetKeepsTheReference) {
  auto icons = Warm(kIcons);
  SpareRecord();
  kiln::GameObject& go = engine.CreateGameObject("both");
  // The texture widget is added before the sprite, which makes it the object's first widget. A
  // fill aimed at the sprite therefore registers the loader in the texture widget's table.
  auto& picture = go.AddComponent<quarl::UITexture>();
  auto& sprite = go.AddComponent<quarl::UISprite>();
  Fill(sprite, kIcons, "star");
  EXPECT_EQ(sprite.atlas(), AtlasOf(icons));
  EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(picture), 1u);
  EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(sprite), 0u);
  EXPECT_EQ(icons->RefCount(), 2);

  // This destruction acts at once, so the count can be read without a step.
  engine.DestroyImmediate(&picture);
  EXPECT_EQ(icons->RefCount(), 1) << "the first widget gave it back";
  // The first pass has to register the loader anew, now with the sprite, and raises the count from
  // 1 to 2. The second pass is a plain repeat and must change nothing.
  for (int frame = 0; frame < 2; ++frame) {
    Fill(sprite, kIcons, "star");
    EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(sprite), 1u) << "now the sprite is the first widget";
    EXPECT_EQ(icons->RefCount(), 2);
  }
}

TEST_P(ResCacheRefillTest, AForgottenOrEmptiedTableTakesTheReferenceAgain) {
  auto icons = Warm(kIcons);
  SpareRecord();
  auto& widget = SpriteWidget();
  Fill(widget, kIcons, "star");
  Fill(widget, kIcons, "star");
  ASSERT_EQ(icons->RefCount(), 2);

  // The clear drops the table entry but leaves its reference in the count, so the next fill adds
  // another and 2 becomes 3 with a single entry listed. Destroying the widget's entries returns
  // only that listed one, 3 to 2, and the fill after it takes the count to 3 again.
  ReleaseOnDestroy::ClearAll();
  EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(widget), 0u);
  EXPECT_EQ(icons->RefCount(), 2) << "forgotten, not given back";
  Fill(widget, kIcons, "star");
  EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(widget), 1u);
  EXPECT_EQ(icons->RefCount(), 3);

  ReleaseOnDestroy::OnDestroyUIWidget(widget);
  EXPECT_EQ(icons->RefCount(), 2) << "given back";
  Fill(widget, kIcons, "star");
  EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(widget), 1u);
  EXPECT_EQ(icons->RefCount(), 3);
  Fill(widget, kIcons, "star");
  EXPECT_EQ(icons->RefCount(), 3);
}

TEST_P(ResCacheRefillTest, AnUnusedTemplateIsTakenBackIntoUse) {
  SpareRecord();
  auto& widget = SpriteWidget();
  // Giving the reference back at once leaves the template cached but unused, which is the state
  // the fill has to take it out of.
  Warm(kIcons)->Release();
  ASSERT_EQ(Asset(kIcons)->RefCount(), 0);
  // Other loaders may be unused as well, so the test compares against this number instead of a
  // fixed one.
  const size_t unused = AbstractLoader::UnusedLoaderCount();
  Fill(widget, kIcons, "star");
  EXPECT_EQ(Asset(kIcons)->RefCount(), 1);
  EXPECT_EQ(AbstractLoader::UnusedLoaderCount(), unused - 1);
  AbstractLoader::ForceGCCollect();
  ASSERT_NE(Asset(kIcons), nullptr) << "a template in use is not trimmed";
}

TEST_P(ResCacheRefillTest, ADisposedOrRestartedTemplateIsLoadedAnew) {
  auto& widget = SpriteWidget();
  auto first = Warm(kIcons);
  Fill(widget, kIcons, "star");
  // The widget still lists this loader when it is disposed. The next load of the path makes a
  // different loader, which must be registered beside the old one, giving 2 entries.
  first->ForceDispose();
  ASSERT_EQ(Asset(kIcons), nullptr);
  auto second = Warm(kIcons);
  ASSERT_NE(second, first);
  Fill(widget, kIcons, "star");
  EXPECT_EQ(widget.atlas(), AtlasOf(second));
  EXPECT_EQ(second->RefCount(), 2);
  EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(widget), 2u) << "the disposed one is still kept";

  // The reset empties both the loader cache and the widget table. The third loader has a UID of
  // its own and becomes the only entry, so destroying the widget returns just its reference.
  vorn::ResModule::Reset();
  EXPECT_EQ(Asset(kIcons), nullptr);
  auto third = Warm(kIcons);
  ASSERT_NE(third, second);
  EXPECT_NE(third->UID(), second->UID());
  Fill(widget, kIcons, "star");
  EXPECT_EQ(widget.atlas(), AtlasOf(third));
  EXPECT_EQ(third->RefCount(), 2);
  EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(widget), 1u) << "the reset forgot the older ones";
  engine.Destroy(&widget.gameObject());
  Steps(1);
  EXPECT_EQ(third->RefCount(), 1);
}

TEST_P(ResCacheRefillTest, ADestroyedWidgetGetsNothingAndKeepsNothing) {
  auto icons = Warm(kIcons);
  auto& doomed = SpriteWidget("doomed");
  engine.Destroy(&doomed.gameObject());
  Fill(doomed, kIcons, "star");  // still alive until the frame ends
  EXPECT_EQ(icons->RefCount(), 2);
  Steps(1);
  EXPECT_EQ(icons->RefCount(), 1) << "given back on its destruction";

  auto& gone = SpriteWidget("gone");
  // The widget is destroyed here and now, but its memory stays until the frame ends, so it can
  // still be passed to Fill. The fill must notice this and neither set an atlas nor keep a
  // reference.
  engine.DestroyImmediateFreeAtFrameEnd(&gone.gameObject());
  Fill(gone, kIcons, "star");
  EXPECT_EQ(gone.atlas(), nullptr);
  EXPECT_EQ(icons->RefCount(), 1);
  EXPECT_EQ(AbstractLoaded::FreeCount(kSpriteRecord), 1u);
  Steps(1);
}

TEST_P(ResCacheRefillTest, AFillFromTheCacheCancelsAPendingLoad) {
  auto badges = Warm(kBadges);
  auto& widget = SpriteWidget();
  Callbacks pending;
  // The icons have not been loaded in this test, so the request stays open and its record waits
  // under the widget.
  ResCache::SetUISpriteAsync(&widget, kIcons, "star", pending.Delegate(), false, 0, 0, 0, 1, false);
  ASSERT_NE(Pending(widget), nullptr);
  Fill(SpriteWidget("other"), kBadges, "medal");  // a second record, now free
  ASSERT_EQ(AbstractLoaded::FreeCount(kSpriteRecord), 1u);
  Fill(widget, kBadges, "medal");
  EXPECT_EQ(widget.atlas(), AtlasOf(badges));
  EXPECT_EQ(Pending(widget), nullptr);
  // The replaced load is not cut short: it runs to its end and reports success to its callback.
  // Only its effect on the widget is dropped.
  ASSERT_TRUE(StepUntil([&] { return !pending.calls.empty(); }));
  EXPECT_TRUE(pending.calls[0].success);
  EXPECT_EQ(widget.atlas(), AtlasOf(badges)) << "the older load does not apply";
  EXPECT_EQ(widget.spriteName(), "medal");
  EXPECT_EQ(Asset(kIcons)->RefCount(), 0) << "and gave its reference back";
  // One reference each for the test, the other widget and this widget.
  EXPECT_EQ(badges->RefCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(EveryForm, ResCacheRefillTest,
                         testing::Values(Form::Setter, Form::StringIds, Form::RecordWay),
                         [](const testing::TestParamInfo<Form>& info) {
                           switch (info.param) {
                             case Form::Setter: return std::string("Setter");
                             case Form::StringIds: return std::string("StringIds");
                             // This form leaves the switch and reaches the return at the end, so
                             // the function gives a name on every path.
                             case Form::RecordWay: break;
                           }
                           return std::string("RecordWay");
                         });

}  // namespace
}  // namespace vorn_test
