/*
 * Runs the record classes through a load and checks what the target received, where the loader's
 * reference went and what the callback was told. A test takes a record from Record, gives it a
 * target and hands it to Run, which requests the path, ends the load in one of four ways and
 * leaves the outcome in `loader`, `answer` and `kept`. Run wipes these at its start, so they
 * describe the latest request only and must be read before the next one. The tables list endings
 * side by side, because a cancelled record, a lost target and a failed load differ in what they
 * report and release.
 */
#include "res/ui_loadeds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kiln/animation.h"
#include "kiln/assets/animation_clip.h"
#include "kiln/assets/audio_clip.h"
#include "kiln/assets/mesh.h"
#include "kiln/render_settings.h"
#include "kiln/render_texture.h"
#include "kiln/transform.h"
#include "loader_fixture.h"
#include "quarl/ui_atlas.h"
#include "res/animation_loadeds.h"
#include "res/asset_loadeds.h"
#include "res/object_loadeds.h"
#include "res/texture_loadeds.h"

namespace vorn_test {
namespace {

using vorn::AbstractLoaded;
using vorn::AbstractLoader;

// How a request ends for its record.
enum class Ending {
  Applied,     // the load succeeds, the target still exists
  Dirty,       // the same, but a newer request or a direct set cancelled it
  TargetGone,  // the target was destroyed while it loaded
  Failed,      // the load fails: no result, no loader
};

const char* NameOf(Ending ending) {
  switch (ending) {
    case Ending::Applied: return "applied";
    case Ending::Dirty: return "dirty";
    case Ending::TargetGone: return "target gone";
    case Ending::Failed: return "failed";
  }
  // Reached only by a value outside the four enumerators. The switch has no default, so a compiler
  // can warn when an ending is added without a name.
  return "";
}

// What the loader's reference became.
enum class Reference { Kept, Elsewhere, Released, None };

class RecordClasses : public LoaderFixture {
 public:
  // Filled by the callback that Record installs. `calls` tells a callback that never ran from one
  // that reported failure, since both leave `success` false and `obj` null.
  struct Answer {
    int calls = 0;
    bool success = false;
    kiln::Object* obj = nullptr;
  };

  // The `true` lets the record go back to its pool by itself when the request ends, so tests read
  // the outcome from `answer` and not from the record. The path must equal the one Run requests,
  // because the callback compares it.
  template <class T>
  T& Record() {
    return AbstractLoaded::AutoNew<T>("res/thing", true,
                                      [this](bool success, kiln::Object* obj,
                                             const std::shared_ptr<AbstractLoader>&, const std::string& path) {
                                        ++answer.calls;
                                        answer.success = success;
                                        answer.obj = obj;
                                        EXPECT_EQ(path, "res/thing");
                                      });
  }
  // No loader, answer or kept reference of an earlier request.
  void Fresh() {
    AbstractLoader::ReleaseAll();
    answer = {};
    kept.clear();
  }
  // One request of `record`, ended as `ending` with `result`; `target` is
  // destroyed first when the target goes.
  void Run(AbstractLoaded& record, kiln::Object* result, Ending ending, kiln::Object* target) {
    Fresh();
    // The fixture holds its own pointer to the loader, so RefCount can still be read after the
    // load has ended and the reference was given back.
    loader = Request("res/thing");
    // The target goes before the record joins the loader, so it is already destroyed when the
    // result arrives. `target` is read for this ending alone, which is why tests of other endings
    // may pass null.
    if (ending == Ending::TargetGone) engine.DestroyImmediate(target);
    loader->AddLoaded(&record);
    // Set after the record has joined and before the load ends, so the record is already waiting
    // when it is cancelled.
    if (ending == Ending::Dirty) record.isDirty = true;
    loader->Start();
    // Fail takes no result, so `result` has no effect for this ending.
    if (ending == Ending::Failed) loader->Fail();
    else loader->Finish(result);
  }
  // Where the request's reference went: kept on `holder`, kept on some
  // other object, given back, or neither.
  Reference ReferenceOn(const kiln::GameObject* holder) const {
    // Kept asks for exactly one entry on the holder, and that entry must be this request's loader.
    // A second entry, another loader or a null holder gives Elsewhere. With `kept` empty the
    // holder is not looked at, so a row whose holder was destroyed can still pass it.
    if (!kept.empty())
      return holder && KeptOn(*holder) == std::vector<AbstractLoader*>{loader.get()} ? Reference::Kept
                                                                                     : Reference::Elsewhere;
    // None means that the count is not zero although no object keeps the loader, as after a failed
    // load.
    return loader->RefCount() == 0 ? Reference::Released : Reference::None;
  }

  // Stands in for a loaded atlas template: UISpriteLoaded takes the UIAtlas component from the
  // object it is given, so a template needs one.
  kiln::GameObject& Prefab(const std::string& name) {
    kiln::GameObject& prefab = engine.CreateGameObject(name);
    prefab.AddComponent<quarl::UIAtlas>();
    return prefab;
  }

  std::shared_ptr<TestLoader> loader;
  Answer answer;
};

TEST_F(RecordClasses, UISpriteLoadedSetsTheWidgetFromTheTemplatesAtlas) {
  // `success` and `set` are separate because a cancelled record reports success while the widget
  // stays untouched.
  struct Row {
    Ending ending;
    Reference reference;
    bool set;
    bool indicator_removed;
    bool success;
  };
  const Row rows[] = {
      {Ending::Applied, Reference::Kept, true, true, true},
      {Ending::Dirty, Reference::Released, false, true, true},
      {Ending::TargetGone, Reference::Released, false, false, false},
      // A failed load leaves the loading indicator on the widget.
      {Ending::Failed, Reference::None, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(NameOf(row.ending));
    // The fixture collects removals across requests and Fresh does not clear them, so without this
    // the second row would count the first row's removal too.
    indicators_removed.clear();
    auto& widget = engine.CreateGameObject("icon").AddComponent<quarl::UISprite>();
    kiln::GameObject& holder = widget.gameObject();
    kiln::GameObject& prefab = Prefab("bag atlas");
    auto& record = Record<vorn::UISpriteLoaded>();
    record.uiSprite = &widget;
    record.spriteName = "gem";
    // Turns on the indicator whose removal is counted below.
    record.showLoading = true;
    Run(record, &prefab, row.ending, &holder);

    EXPECT_EQ(ReferenceOn(&holder), row.reference);
    EXPECT_EQ(indicators_removed.size(), row.indicator_removed ? 1u : 0u);
    // The callback runs exactly once for each of the four endings, failure and a lost target
    // included.
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.success, row.success);
    // A dirty record still hands the loaded prefab to the callback, although its reference was
    // given back.
    EXPECT_EQ(answer.obj, row.success ? &prefab : nullptr);
    // The widget went down with its holder in the target gone row, so it must not be read there.
    if (row.ending != Ending::TargetGone) {
      EXPECT_EQ(widget.atlas(), row.set ? prefab.GetComponent<quarl::UIAtlas>() : nullptr);
      EXPECT_EQ(widget.spriteName(), row.set ? "gem" : "");
    }
  }
}

// The load itself finishes here, but its result is a texture and not a game object. The callback
// then reports failure with no object: `success` speaks for the record's outcome, not the
// loader's.
TEST_F(RecordClasses, UISpriteLoadedGivesBackWhatIsNotATemplate) {
  auto& widget = engine.CreateGameObject("icon").AddComponent<quarl::UISprite>();
  auto& record = Record<vorn::UISpriteLoaded>();
  record.uiSprite = &widget;
  Run(record, &Asset("a texture"), Ending::Applied, nullptr);
  EXPECT_EQ(ReferenceOn(&widget.gameObject()), Reference::Released);
  EXPECT_FALSE(answer.success);
  EXPECT_EQ(answer.obj, nullptr);
}

// Follows the same pattern as the sprite record, with the loaded texture itself as the value set
// and no indicator to count.
TEST_F(RecordClasses, UITextureLoadedSetsTheMainTexture) {
  struct Row {
    Ending ending;
    Reference reference;
    bool set;
    bool success;
  };
  const Row rows[] = {
      {Ending::Applied, Reference::Kept, true, true},
      {Ending::Dirty, Reference::Released, false, true},
      {Ending::TargetGone, Reference::Released, false, false},
      {Ending::Failed, Reference::None, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(NameOf(row.ending));
    auto& widget = engine.CreateGameObject("banner").AddComponent<quarl::UITexture>();
    kiln::GameObject& holder = widget.gameObject();
    kiln::Texture2D& texture = Asset("banner");
    auto& record = Record<vorn::UITextureLoaded>();
    record.uiTexture = &widget;
    Run(record, &texture, row.ending, &holder);

    EXPECT_EQ(ReferenceOn(&holder), row.reference);
    EXPECT_EQ(answer.success, row.success);
    EXPECT_EQ(answer.obj, row.success ? &texture : nullptr);
    if (row.ending != Ending::TargetGone) {
      EXPECT_EQ(widget.mainTexture(), row.set ? &texture : nullptr);
    }
  }
}

// The result is a prefab, and the callback gets a new object made from it. The reference is kept
// by that instance unless `cacheOnParent` moves it to the parent.
TEST_F(RecordClasses, GameObjectLoadedMakesAnInstanceUnderItsParent) {
  struct Row {
    const char* name;
    bool has_parent;
    bool cache_on_parent;
    Ending ending;
    Reference reference;
    bool on_parent;
  };
  const Row rows[] = {
      {"alone", false, false, Ending::Applied, Reference::Kept, false},
      {"under a parent, kept by the instance", true, false, Ending::Applied, Reference::Kept, false},
      {"under a parent, kept by the parent", true, true, Ending::Applied, Reference::Kept, true},
      {"parent gone", true, true, Ending::TargetGone, Reference::Released, false},
      {"failed", true, false, Ending::Failed, Reference::None, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Parent and child pairs gather in the fixture across rows, so they are dropped before the
    // count below.
    children.clear();
    kiln::GameObject& parent = engine.CreateGameObject("panel");
    kiln::GameObject& prefab = engine.CreateGameObject("hero");
    auto& record = Record<vorn::GameObjectLoaded>();
    record.hasParent = row.has_parent;
    record.cacheOnParent = row.cache_on_parent;
    // Without a parent the field stays unset. Run still receives `parent`, but destroys it only in
    // the parent gone row.
    if (row.has_parent) record.parent = &parent;
    Run(record, &prefab, row.ending, &parent);

    // The record went back to its pool; the callback has the instance.
    auto* made = dynamic_cast<kiln::GameObject*>(answer.obj);
    const bool applied = row.ending == Ending::Applied;
    // A dynamic_cast of null gives null, so a lost parent and a failed load both leave `made`
    // null. This is an ASSERT because the lines after it dereference `made`.
    ASSERT_EQ(made != nullptr, applied);
    EXPECT_EQ(answer.success, applied);
    if (!applied) continue;
    EXPECT_NE(made, &prefab);
    // The instance carries the prefab's name unchanged, with nothing appended.
    EXPECT_EQ(made->name(), "hero");
    EXPECT_EQ(ReferenceOn(row.on_parent ? &parent : made), row.reference);
    EXPECT_EQ(children.size(), row.has_parent ? 1u : 0u);
    if (row.has_parent) {
      EXPECT_EQ(children[0].first.get(), &parent);
      EXPECT_EQ(children[0].second.get(), made);
    }
  }
}

TEST_F(RecordClasses, AnimationClipLoadedAddsTheClipUnderItsName) {
  kiln::GameObject& holder = engine.CreateGameObject("soldier");
  auto& animation = holder.AddComponent<kiln::Animation>();
  auto& clip = engine.CreateObject<kiln::AnimationClip>("run");
  auto& record = Record<vorn::AnimationClipLoaded>();
  record.anim = &animation;
  Run(record, &clip, Ending::Applied, &holder);
  EXPECT_EQ(animation.GetClip("run"), &clip);
  EXPECT_EQ(ReferenceOn(&holder), Reference::Kept);
  EXPECT_TRUE(answer.success);

  // A second request on the same animation, this time with a texture. The clip count stays at 1,
  // the "run" clip added above, so the wrong type adds nothing.
  auto& not_a_clip = Record<vorn::AnimationClipLoaded>();
  not_a_clip.anim = &animation;
  Run(not_a_clip, &Asset("a texture"), Ending::Applied, &holder);
  EXPECT_EQ(ReferenceOn(&holder), Reference::Released);
  EXPECT_FALSE(answer.success);
  EXPECT_EQ(animation.GetClipCount(), 1);
}

// Dirty and Applied both report success, but only Applied sets the controller and keeps the
// reference on the animator's object. A cancelled record gives its reference back.
TEST_F(RecordClasses, RuntimeAnimatorControllerLoadedSetsTheNewestController) {
  for (Ending ending : {Ending::Applied, Ending::Dirty, Ending::TargetGone, Ending::Failed}) {
    SCOPED_TRACE(NameOf(ending));
    kiln::GameObject& holder = engine.CreateGameObject("soldier");
    auto& animator = holder.AddComponent<kiln::Animator>();
    auto& controller = engine.CreateObject<kiln::RuntimeAnimatorController>("soldier.controller");
    auto& record = Record<vorn::RuntimeAnimatorControllerLoaded>();
    record.animator = &animator;
    EXPECT_EQ(record.GetOwner(), &animator);
    Run(record, &controller, ending, &holder);

    // Success here means that the load produced a result while the animator still existed, whether
    // or not the controller was then set.
    const bool reached = ending == Ending::Applied || ending == Ending::Dirty;
    EXPECT_EQ(ReferenceOn(&holder), ending == Ending::Applied  ? Reference::Kept
                                    : ending == Ending::Failed ? Reference::None
                                                               : Reference::Released);
    EXPECT_EQ(answer.success, reached);
    if (ending != Ending::TargetGone) {
      EXPECT_EQ(animator.runtimeAnimatorController(), ending == Ending::Applied ? &controller : nullptr);
    }
  }
}

TEST_F(RecordClasses, PostprocessingLoadedNeedsAVolumeOnItsParent) {
  auto& profile = engine.CreateObject<kiln::VolumeProfile>("night");
  kiln::GameObject& with_volume = engine.CreateGameObject("post");
  auto& volume = with_volume.AddComponent<kiln::Volume>();
  auto& record = Record<vorn::PostprocessingLoaded>();
  record.parent = &with_volume;
  // Run as Dirty on purpose: the other records would give the reference back here, while this one
  // still sets the profile and keeps it.
  Run(record, &profile, Ending::Dirty, &with_volume);
  EXPECT_EQ(volume.profile(), &profile) << "the dirty flag is not read";
  EXPECT_EQ(ReferenceOn(&with_volume), Reference::Kept);
  EXPECT_TRUE(answer.success);

  // The parent exists and the load succeeds, but there is no Volume to take the profile, so the
  // reference is released and the callback gets no object.
  kiln::GameObject& bare = engine.CreateGameObject("bare");
  auto& without = Record<vorn::PostprocessingLoaded>();
  without.parent = &bare;
  Run(without, &profile, Ending::Applied, &bare);
  EXPECT_EQ(ReferenceOn(&bare), Reference::Released);
  EXPECT_FALSE(answer.success);
  EXPECT_EQ(answer.obj, nullptr);
}

TEST_F(RecordClasses, CubemapLoadedBecomesTheSceneReflectionOnlyWhenAsked) {
  auto& reflection = kiln::RenderSettings::Of(engine);
  struct Row {
    bool set;
    Ending ending;
    Reference reference;
    bool reflected;
  };
  const Row rows[] = {
      {false, Ending::Applied, Reference::Kept, false},
      {true, Ending::Dirty, Reference::Released, false},
      {true, Ending::Applied, Reference::Kept, true},
      {true, Ending::TargetGone, Reference::Released, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.set ? "set, " : "kept only, ") + NameOf(row.ending));
    // The settings belong to the engine and outlive a row. The third row leaves Custom and its
    // cubemap behind, which would break the fourth row's check for Skybox.
    reflection = {};
    kiln::GameObject& holder = engine.CreateGameObject("sky");
    auto& cubemap = engine.CreateObject<kiln::Cubemap>("sky", 64);
    auto& record = Record<vorn::CubemapLoaded>();
    record.go = &holder;
    record.set = row.set;
    // A record that only keeps its cubemap names no owner. One that sets the scene reflection
    // names its holder.
    EXPECT_EQ(record.GetOwner(), row.set ? &holder : nullptr);
    Run(record, &cubemap, row.ending, &holder);

    EXPECT_EQ(ReferenceOn(&holder), row.reference);
    EXPECT_EQ(reflection.defaultReflectionMode,
              row.reflected ? kiln::DefaultReflectionMode::Custom : kiln::DefaultReflectionMode::Skybox);
    EXPECT_EQ(reflection.customReflection.get(), row.reflected ? &cubemap : nullptr);
    EXPECT_EQ(answer.success, row.ending != Ending::TargetGone);
  }
}

TEST_F(RecordClasses, ObjectsKeepTexturesCollectionsAndRenderTextures) {
  kiln::GameObject& holder = engine.CreateGameObject("holder");
  kiln::Texture2D& texture = Asset("ground");
  auto& texture_record = Record<vorn::TextureLoaded>();
  texture_record.go = &holder;
  Run(texture_record, &texture, Ending::Applied, &holder);
  EXPECT_EQ(ReferenceOn(&holder), Reference::Kept);
  EXPECT_EQ(answer.obj, &texture);

  auto& collection = engine.CreateObject<kiln::ShaderVariantCollection>("warm up");
  auto& svc_record = Record<vorn::ShaderVariantCollectionLoaded>();
  svc_record.go = &holder;
  Run(svc_record, &collection, Ending::Applied, &holder);
  EXPECT_EQ(ReferenceOn(&holder), Reference::Kept);
  EXPECT_EQ(answer.obj, &collection);

  auto& target = engine.CreateObject<kiln::RenderTexture>("mirror", 4, 4, 0);
  // With `false` the record does not return by itself, so its `texture` can be read after Run. The
  // test must then call ReturnLoaded. There is no callback, so `answer` says nothing about this
  // request.
  auto& render_record = AbstractLoaded::AutoNew<vorn::RenderTextureLoaded>("res/thing", false, nullptr);
  render_record.go = &holder;
  Run(render_record, &target, Ending::Applied, &holder);
  EXPECT_EQ(ReferenceOn(&holder), Reference::Kept);
  EXPECT_EQ(render_record.texture.get(), &target) << "read by the requester, which returns the record";
  AbstractLoaded::ReturnLoaded(render_record);

  kiln::GameObject& gone = engine.CreateGameObject("gone");
  auto& late = Record<vorn::TextureLoaded>();
  late.go = &gone;
  Run(late, &texture, Ending::TargetGone, &gone);
  // The holder is destroyed, so none is passed. Had the loader been kept on some object, this
  // would give Elsewhere instead of Released.
  EXPECT_EQ(ReferenceOn(nullptr), Reference::Released);
  EXPECT_FALSE(answer.success);
}

TEST_F(RecordClasses, MeshesLoadedTakesEveryMeshOfTheEntry) {
  kiln::GameObject& holder = engine.CreateGameObject("car");
  auto& body = engine.CreateObject<kiln::Mesh>("body");
  auto& wheel = engine.CreateObject<kiln::Mesh>("wheel");
  // The callback argument is null because this class reports through its own `callback` field,
  // which takes a list of objects.
  auto& record = AbstractLoaded::AutoNew<vorn::MeshesLoaded>("res/thing", true, nullptr);
  record.go = &holder;
  std::vector<kiln::Object*> got;
  bool success = false;
  record.callback = [&](bool ok, const std::vector<kiln::Object*>& objs, const std::shared_ptr<AbstractLoader>&,
                        const std::string&) {
    success = ok;
    got = objs;
  };
  // Repeats the steps of Run by hand, because Run passes a single object and this result holds
  // two.
  Fresh();
  loader = Request("res/thing");
  loader->AddLoaded(&record);
  loader->Start();
  loader->Finish(vorn::LoaderResult(std::vector<kiln::Object*>{&body, &wheel}));

  EXPECT_TRUE(success);
  EXPECT_EQ(got, (std::vector<kiln::Object*>{&body, &wheel}));
  EXPECT_EQ(ReferenceOn(&holder), Reference::Kept);
}

// The request's reference is still counted after the load, and no object holds it. ReferenceOn
// would call this None, the same as for a failed load, so the count is checked directly.
TEST_F(RecordClasses, AudioClipLoadedNeitherKeepsNorGivesBack) {
  auto& clip = engine.CreateObject<kiln::AudioClip>("click");
  auto& record = Record<vorn::AudioClipLoaded>();
  Run(record, &clip, Ending::Applied, nullptr);
  EXPECT_EQ(loader->RefCount(), 1);
  EXPECT_TRUE(kept.empty());
  EXPECT_TRUE(answer.success);
  EXPECT_EQ(answer.obj, &clip);
}

}  // namespace
}  // namespace vorn_test
