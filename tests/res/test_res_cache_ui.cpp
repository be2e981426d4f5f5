/*
 * Drives the resource cache's calls for sprites, textures and default assets on a stepped engine,
 * and checks what a widget shows, who holds a reference and whether a loading indicator remains.
 * An asynchronous request whose loader is not yet complete ends only while StepUntil runs frames,
 * so a test can set up a race first and step afterwards. Requests on one widget compete: a newer
 * request or a direct change cancels the older one, which still calls back but must give its
 * reference back. Reference counts on the loaders and the pool counters of the request records
 * show whether that clean-up took place.
 */
#include "res/res_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>

#include "kiln/assets/texture.h"
#include "kiln/game_object.h"
#include "res/abstract_loaded.h"
#include "res/ui_loadeds.h"
#include "res_cache_fixture.h"

namespace vorn_test {
namespace {

using vorn::AbstractLoaded;
using vorn::ReleaseOnDestroy;
using vorn::ResCache;

// Counter and FreeCount are asked per record type, and this key picks the records of sprite
// requests. Counter is the number of records made, FreeCount the number waiting for reuse.
const std::type_index kSpriteRecord = typeid(vorn::UISpriteLoaded);

class ResCacheUiTest : public ResCacheFixture {
 protected:
  void SpriteAsync(quarl::UISprite& widget, const std::string& path, const std::string& name, Callbacks& cb,
                   bool showLoading = false) {
    // The 0, 0, 0, 1 are the indicator's depth, offsets and scale in the order AddLoadingSprite
    // takes them, so they matter only when showLoading is true.
    ResCache::SetUISpriteAsync(&widget, path, name, cb.Delegate(), showLoading, 0, 0, 0, 1, false);
  }
};

TEST_F(ResCacheUiTest, TypicalRequestFillsASpriteWidgetFromAPath) {
  auto& widget = SpriteWidget();
  Callbacks cb;
  SpriteAsync(widget, kIcons, "star", cb);
  EXPECT_EQ(AbstractLoaded::Counter(kSpriteRecord), 1) << "an empty pool makes and counts a record";
  EXPECT_EQ(AbstractLoaded::FreeCount(kSpriteRecord), 0u);
  EXPECT_TRUE(cb.calls.empty()) << "an asynchronous load ends on a later frame";
  EXPECT_EQ(widget.atlas(), nullptr);

  // Until frames run, the record is in use and the widget untouched, which is why the checks above
  // come before this wait.
  ASSERT_TRUE(StepUntil([&] { return !cb.calls.empty(); }));
  ASSERT_EQ(cb.calls.size(), 1u);
  const auto& call = cb.calls[0];
  // The callback hands over the loaded prefab template, not a component, so the atlas the widget
  // should show has to be fetched from it.
  auto* atlasTemplate = dynamic_cast<kiln::GameObject*>(call.obj);
  ASSERT_NE(atlasTemplate, nullptr);
  EXPECT_TRUE(call.success);
  EXPECT_EQ(call.path, kIcons);
  EXPECT_EQ(widget.atlas(), atlasTemplate->GetComponent<quarl::UIAtlas>());
  EXPECT_EQ(widget.spriteName(), "star");
  ASSERT_NE(widget.GetAtlasSprite(), nullptr);
  EXPECT_EQ(call.loader, Asset(kIcons));
  EXPECT_EQ(call.loader->RefCount(), 1) << "the widget keeps the request's reference";
  EXPECT_EQ(ReleaseOnDestroy::UIWidgetLoaderCount(widget), 1u);
  EXPECT_EQ(AbstractLoaded::FreeCount(kSpriteRecord), 1u) << "the record went back to its pool";

  // Warm: the same record again, and a completed loader calls back at once.
  auto& other = SpriteWidget("other");
  // The icons' loader is complete by now, so the callback runs inside this call and the count
  // reaches 2 without a step. Counter staying at 1 shows that the pooled record was reused.
  SpriteAsync(other, kIcons, "star", cb);
  EXPECT_EQ(cb.calls.size(), 2u);
  EXPECT_EQ(AbstractLoaded::Counter(kSpriteRecord), 1);
  EXPECT_EQ(other.atlas(), widget.atlas());
  EXPECT_EQ(Asset(kIcons)->RefCount(), 2);

  // Two widgets hold one reference each. Destroying them and running one frame takes the count
  // from 2 to 0.
  engine.Destroy(&widget.gameObject());
  engine.Destroy(&other.gameObject());
  Steps(1);
  EXPECT_EQ(Asset(kIcons)->RefCount(), 0) << "destroyed widgets give their references back";
}

TEST_F(ResCacheUiTest, NewerRequestWinsWhenItFinishesFirst) {
  auto& widget = SpriteWidget();
  Callbacks older;
  SpriteAsync(widget, kIcons, "star", older);
  // The synchronous call finishes before the first frame, while the star request is still loading.
  // That request must then find itself cancelled when it ends, or it would put the older sprite
  // over the medal.
  ResCache::SetUISprite(&widget, kBadges, "medal");
  EXPECT_EQ(widget.spriteName(), "medal");
  ASSERT_TRUE(StepUntil([&] { return !older.calls.empty(); }));
  EXPECT_TRUE(older.calls[0].success) << "the older load still completes and calls back";
  EXPECT_EQ(widget.spriteName(), "medal");
  EXPECT_EQ(widget.atlas(), Asset(kBadges)->GetResultObject<kiln::GameObject>()->GetComponent<quarl::UIAtlas>());
  EXPECT_EQ(Asset(kIcons)->RefCount(), 0) << "the cancelled request gave its reference back";
  EXPECT_EQ(Asset(kBadges)->RefCount(), 1);
}

TEST_F(ResCacheUiTest, NewerRequestWinsWhenTheOlderFinishesFirst) {
  // The older request's package is open, so its asset arrives sooner.
  auto icons = OpenPackage("ui/atlas.bytes");
  auto& widget = SpriteWidget();
  // One list shared by both callbacks records the order in which the requests end, which separate
  // Callbacks objects would not show.
  std::vector<std::string> order;
  auto note = [&](const std::string& name) {
    return [&order, name](bool, kiln::Object*, const std::shared_ptr<vorn::AbstractLoader>&, const std::string&) {
      order.push_back(name);
    };
  };
  ResCache::SetUISpriteAsync(&widget, kIcons, "star", note("older"), false, 0, 0, 0, 1, false);
  ResCache::SetUISpriteAsync(&widget, kBadges, "medal", note("newer"), false, 0, 0, 0, 1, false);
  // Stops between the two endings, the only time at which an old result wrongly put on the widget
  // could be seen before the newer one covers it.
  ASSERT_TRUE(StepUntil([&] { return order.size() == 1; }));
  ASSERT_EQ(order[0], "older");
  EXPECT_EQ(widget.atlas(), nullptr) << "the superseded request leaves the widget alone";
  EXPECT_EQ(Asset(kIcons)->RefCount(), 0);
  ASSERT_TRUE(StepUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(widget.spriteName(), "medal");
  EXPECT_EQ(Asset(kBadges)->RefCount(), 1);
}

TEST_F(ResCacheUiTest, DirectChangeAfterTheOlderFinishedStillCancelsTheNewer) {
  // The older request ending must not take the newer one's place in the
  // owner table, or a direct change could no longer cancel it.
  auto icons = OpenPackage("ui/atlas.bytes");
  auto& widget = SpriteWidget();
  Callbacks older;
  Callbacks newer;
  SpriteAsync(widget, kIcons, "star", older);
  SpriteAsync(widget, kBadges, "medal", newer);
  ASSERT_TRUE(StepUntil([&] { return !older.calls.empty(); }));
  ASSERT_TRUE(newer.calls.empty());
  // Setting the name by hand counts as a newer choice than the pending medal request. That request
  // still ends and calls back, but it must leave both the name and the empty atlas alone and
  // return its reference.
  widget.set_spriteName("chosen");
  ASSERT_TRUE(StepUntil([&] { return !newer.calls.empty(); }));
  EXPECT_EQ(widget.spriteName(), "chosen");
  EXPECT_EQ(widget.atlas(), nullptr);
  EXPECT_EQ(Asset(kBadges)->RefCount(), 0);
}

TEST_F(ResCacheUiTest, TwoIndicatedRequestsShowOneIndicatorAndTheSecondSprite) {
  auto& widget = SpriteWidget();
  Callbacks cb;
  SpriteAsync(widget, kIcons, "star", cb, true);
  SpriteAsync(widget, kBadges, "medal", cb, true);
  // The second request finds the first one's indicator and does not add another. Both calls have
  // ended before the indicator is expected to be gone.
  EXPECT_EQ(widget.transform().childCount(), 1);
  ASSERT_NE(ResCache::FindLoadingSprite(&widget), nullptr);
  ASSERT_TRUE(StepUntil([&] { return cb.calls.size() == 2; }));
  EXPECT_EQ(ResCache::FindLoadingSprite(&widget), nullptr);
  EXPECT_EQ(widget.spriteName(), "medal");
}

TEST_F(ResCacheUiTest, AFailedIndicatedRequestLeavesTheIndicator) {
  auto& widget = SpriteWidget();
  Callbacks cb;
  SpriteAsync(widget, "ui/atlas/missing.prefab", "star", cb, true);
  ASSERT_TRUE(StepUntil([&] { return !cb.calls.empty(); }));
  EXPECT_FALSE(cb.calls[0].success);
  // With no loader there is no reference to give back, but the record must still return to the
  // pool, as the last check of this test shows.
  EXPECT_EQ(cb.calls[0].loader, nullptr);
  EXPECT_NE(ResCache::FindLoadingSprite(&widget), nullptr);
  EXPECT_EQ(widget.atlas(), nullptr);
  EXPECT_EQ(AbstractLoaded::FreeCount(kSpriteRecord), 1u);
}

TEST_F(ResCacheUiTest, IndicatorSitsAtTheWidgetsCentre) {
  // The x, y and wantDepth fields are the expected results; the other fields are the widget's
  // pivot and the arguments of AddLoadingSprite.
  struct Row {
    quarl::Pivot pivot;
    int depth, offsetX, offsetY;
    float scale;
    float x, y;
    int wantDepth;
  };
  // A 101 by 51 widget at depth 4: halves are 50 and 25.
  const Row rows[] = {
      {quarl::Pivot::TopLeft, 0, 0, 0, 1, 50, -25, 5},    {quarl::Pivot::Top, 0, 0, 0, 1, 0, -25, 5},
      {quarl::Pivot::TopRight, 0, 0, 0, 1, -50, -25, 5},  {quarl::Pivot::Left, 0, 0, 0, 1, 50, 0, 5},
      {quarl::Pivot::Center, 0, 0, 0, 1, 0, 0, 5},        {quarl::Pivot::Right, 0, 0, 0, 1, -50, 0, 5},
      {quarl::Pivot::BottomLeft, 0, 0, 0, 1, 50, 25, 5},  {quarl::Pivot::Bottom, 0, 0, 0, 1, 0, 25, 5},
      {quarl::Pivot::BottomRight, 0, 0, 0, 1, -50, 25, 5}, {quarl::Pivot::TopLeft, 9, 3, -2, 2, 53, -27, 9},
  };
  for (const Row& row : rows) {
    auto& widget = SpriteWidget();
    widget.SetDimensions(101, 51);
    widget.set_pivot(row.pivot);
    widget.set_depth(4);
    widget.transform().set_localPosition({0, 0, 7});
    // The indicator's local position is measured from the pivot, so a top-left widget needs half
    // its size to the right and down: 101 and 51 halve to 50 and 25 in whole numbers. Offsets are
    // added to that, giving 50 + 3 = 53 and -25 - 2 = -27 in the last row. A depth of 0 means one
    // above the widget, 4 + 1 = 5, while 9 is taken as it stands.
    ResCache::AddLoadingSprite(&widget, row.depth, row.offsetX, row.offsetY, row.scale);
    kiln::GameObject* indicator = ResCache::FindLoadingSprite(&widget);
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->name(), "loading_sprite");
    const auto at = indicator->transform().localPosition();
    EXPECT_FLOAT_EQ(at.x, row.x) << static_cast<int>(row.pivot);
    EXPECT_FLOAT_EQ(at.y, row.y) << static_cast<int>(row.pivot);
    // The z value follows the widget's own local z of 7, and the scale applies to x but leaves z
    // at 1.
    EXPECT_FLOAT_EQ(at.z, 7);
    EXPECT_FLOAT_EQ(indicator->transform().localScale().x, row.scale);
    EXPECT_FLOAT_EQ(indicator->transform().localScale().z, 1);
    ASSERT_NE(indicator->GetComponent<quarl::UISprite>(), nullptr);
    EXPECT_EQ(indicator->GetComponent<quarl::UISprite>()->depth(), row.wantDepth);
  }
}

TEST_F(ResCacheUiTest, IndicatorCanComeBackInTheFrameItWasRemoved) {
  auto& widget = SpriteWidget();
  // A null widget and a widget without an indicator are both accepted and change nothing.
  ResCache::AddLoadingSprite(nullptr, 0, 0, 0, 1);
  ResCache::RemoveLoadingSprite(&widget);
  ResCache::AddLoadingSprite(&widget, 0, 0, 0, 1);
  ResCache::AddLoadingSprite(&widget, 0, 0, 0, 1);
  EXPECT_EQ(widget.transform().childCount(), 1) << "one indicator only";
  // Removal must hide the indicator from FindLoadingSprite at once, within the same frame.
  // Otherwise the next add would take the outgoing one for a live indicator and the widget would
  // end up with none after the step.
  ResCache::RemoveLoadingSprite(&widget);
  EXPECT_EQ(ResCache::FindLoadingSprite(&widget), nullptr);
  ResCache::AddLoadingSprite(&widget, 0, 0, 0, 1);
  EXPECT_NE(ResCache::FindLoadingSprite(&widget), nullptr);
  Steps(1);
  EXPECT_EQ(widget.transform().childCount(), 1);
}

TEST_F(ResCacheUiTest, TexturesGoOnWidgetsAndObjectsThatKeepThem) {
  auto& widget = TextureWidget();
  Callbacks cb;
  ResCache::SetUITextureAsync(&widget, kPicture, cb.Delegate(), true, 0, 0, 0, 1, false);
  EXPECT_NE(ResCache::FindLoadingSprite(&widget), nullptr);
  ASSERT_TRUE(StepUntil([&] { return !cb.calls.empty(); }));
  ASSERT_TRUE(cb.calls[0].success);
  EXPECT_EQ(widget.mainTexture(), cb.calls[0].obj);
  EXPECT_EQ(ResCache::FindLoadingSprite(&widget), nullptr);

  kiln::GameObject& holder = engine.CreateGameObject("holder");
  // The synchronous load returns the texture the widget already shows, so both share one loader
  // with two references: the widget's and the holder's.
  kiln::Texture* texture = ResCache::LoadTexture(&holder, kPicture);
  EXPECT_EQ(texture, widget.mainTexture());
  auto loader = Asset(kPicture, typeid(kiln::Texture));
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->RefCount(), 2);
  // This component on the holder ties the reference to the holder's life; destroying the holder
  // takes the count from 2 to 1, and destroying the widget takes it to 0.
  ASSERT_NE(holder.GetComponent<vorn::CacheNoClear>(), nullptr);

  engine.Destroy(&holder);
  Steps(1);
  EXPECT_EQ(loader->RefCount(), 1);
  engine.Destroy(&widget.gameObject());
  Steps(1);
  EXPECT_EQ(loader->RefCount(), 0);
}

TEST_F(ResCacheUiTest, MissingCubemapReturnsNoneAndRegistersNothing) {
  kiln::GameObject& holder = engine.CreateGameObject("holder");
  EXPECT_EQ(ResCache::LoadCubemap(&holder, "ui/pics/sky.cubemap"), nullptr);
  // A failed load must not leave a component behind on a holder that keeps nothing.
  EXPECT_EQ(holder.GetComponent<vorn::CacheNoClear>(), nullptr);
  EXPECT_EQ(ResCache::LoadTexture(nullptr, kPicture), nullptr) << "no holder: the reference is given back";
  EXPECT_EQ(Asset(kPicture, typeid(kiln::Texture))->RefCount(), 0);
}

TEST_F(ResCacheUiTest, DefaultAssetsAreLoadedOncePerClassAndPath) {
  // The path has no extension and is looked up under Resources, as the file written below shows.
  // The second call must return the same pointer.
  auto* loading = ResCache::LoadDefaultAsset<kiln::GameObject>("DefaultRes/loading");
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(ResCache::LoadDefaultAsset<kiln::GameObject>("DefaultRes/loading"), loading);
  EXPECT_EQ(ResCache::LoadDefaultAsset<kiln::GameObject>("DefaultRes/none"), nullptr);
  // A missing one is kept as none: a file that appears later is not seen.
  dir.Write("pkg/Resources/DefaultRes/none.prefab", R"({"name": "none"})");
  EXPECT_EQ(ResCache::LoadDefaultAsset<kiln::GameObject>("DefaultRes/none"), nullptr);
}

}  // namespace
}  // namespace vorn_test
