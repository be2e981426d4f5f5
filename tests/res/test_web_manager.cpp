/*
 * Tests the calls that read a PNG or JPEG from the data folder and show it on a UI sprite or a
 * texture widget. A sprite gets an atlas component on its own game object, with material and
 * texture from a cache keyed by name; a texture widget draws on a second cache. Pointer identity,
 * differing sizes or a deleted file tell a cached picture from a fresh decode. Both caches belong
 * to the current engine, so a test that switches engines must switch back. Replaced atlases are
 * removed at the frame's end, so atlas counts are taken after a frame.
 */
#include "res/web_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/service_registry.h"
#include "kiln/assets/material.h"
#include "kiln/assets/shader.h"
#include "res/res_wiring.h"
#include "res/web_atlas.h"
#include "res/web_picture.h"
#include "res/web_texture.h"
#include "support/alloc_meter.h"
#include "web_pictures_fixture.h"

namespace vorn_test {
namespace {

namespace fs = std::filesystem;
using vorn::WebManager;

constexpr kiln::Color32 kRed{255, 0, 0, 255};
constexpr kiln::Color32 kBlue{0, 0, 255, 255};

// Gives null when the sprite has no atlas, when the atlas has no texture, or when the texture is
// not a Texture2D, since dynamic_cast passes null through. A null result has to be ruled out
// before pixels are read.
kiln::Texture2D* TextureOf(const quarl::UISprite& sprite) {
  const quarl::UIAtlas* atlas = sprite.atlas();
  return atlas ? dynamic_cast<kiln::Texture2D*>(atlas->texture()) : nullptr;
}

kiln::Texture2D* TextureOf(const quarl::UITexture& widget) { return dynamic_cast<kiln::Texture2D*>(widget.mainTexture()); }

using WebManagerSprite = WebPicturesFixture;
using WebManagerTexture = WebPicturesFixture;
using WebPictureCache = WebPicturesFixture;

TEST_F(WebManagerSprite, TwoWidgetsShareOnePictureReadAndDecodedOnce) {
  WritePng("a.png", 6, 4, kRed);
  auto& first = MakeSprite("first");
  auto& second = MakeSprite("second");
  WebManager::SetUISpriteRGBA("a.png", &first, "avatar");
  ASSERT_NE(first.atlas(), nullptr);
  // With the file gone, the second widget can only get the cached picture.
  fs::remove(dir / "data/a.png");
  WebManager::SetUISpriteRGBA("a.png", &second, "avatar");
  ASSERT_NE(second.atlas(), nullptr);

  // The atlas is per object, but the material and texture behind it are shared: two atlases, one
  // material, one texture.
  EXPECT_NE(first.atlas(), second.atlas()) << "each object carries its own atlas component";
  EXPECT_EQ(&first.atlas()->gameObject(), &first.gameObject());
  EXPECT_EQ(first.atlas()->spriteMaterial.get(), second.atlas()->spriteMaterial.get());
  EXPECT_EQ(TextureOf(first), TextureOf(second));
  EXPECT_EQ(TextureCount(), 1u);

  const kiln::Material* material = first.atlas()->spriteMaterial.get();
  ASSERT_NE(material->shader(), nullptr);
  EXPECT_EQ(material->shader()->name(), "Unlit/Transparent Colored");
  const kiln::Texture2D* texture = TextureOf(first);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name(), "avatar");
  EXPECT_EQ(texture->width(), 6);
  EXPECT_EQ(texture->height(), 4);
  EXPECT_FALSE(texture->mipmap());
  EXPECT_EQ(texture->GetPixel32(5, 3), kRed);

  for (const quarl::UISprite* sprite : {&first, &second}) {
    EXPECT_EQ(sprite->spriteName(), "avatar");
    ASSERT_EQ(sprite->atlas()->spriteList.size(), 1u);
    const quarl::UISpriteData* data = sprite->GetAtlasSprite();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->name, "avatar");
    EXPECT_EQ(data->x, 0);
    EXPECT_EQ(data->y, 0);
    EXPECT_EQ(data->width, 6);
    EXPECT_EQ(data->height, 4);
  }
  // The file is gone by now, so LoadImage can only answer from the cache, and its material must be
  // the one both sprites use.
  EXPECT_EQ(vorn::WebAtlas::LoadImage("a.png", "avatar", kiln::TextureFormat::RGBA32)->mMaterial.get(), material);
  EXPECT_TRUE(complaints.empty());
}

TEST_F(WebManagerTexture, TwoWidgetsShareOneTexture) {
  WritePng("a.png", 2, 3, kBlue);
  auto& first = MakeTexture("first");
  auto& second = MakeTexture("second");
  WebManager::SetUITextureRGBA("a.png", &first, "photo");
  fs::remove(dir / "data/a.png");
  WebManager::SetUITextureRGBA("a.png", &second, "photo");
  ASSERT_NE(TextureOf(first), nullptr);
  EXPECT_EQ(TextureOf(first), TextureOf(second));
  EXPECT_EQ(TextureCount(), 1u);
  EXPECT_EQ(TextureOf(first)->name(), "photo");
  EXPECT_EQ(TextureOf(first)->width(), 2);
  EXPECT_EQ(TextureOf(first)->height(), 3);
  EXPECT_FALSE(TextureOf(first)->mipmap());
  EXPECT_EQ(TextureOf(first)->GetPixel32(0, 0), kBlue);
  EXPECT_TRUE(complaints.empty());
}

// Cached by name alone: a slot name reused for another file keeps the old
// picture until the caches are reset; Reset forgets, it destroys nothing.
TEST_F(WebPictureCache, SameNameShowsTheFirstPictureUntilReset) {
  // The sizes differ, 3 by 2 against 5 by 4, so the width alone tells which file a texture came
  // from.
  WritePng("red.png", 3, 2, kRed);
  WritePng("blue.png", 5, 4, kBlue);
  auto& sprite = MakeSprite();
  auto& widget = MakeTexture();
  WebManager::SetUISpriteRGBA("red.png", &sprite, "slot");
  WebManager::SetUITextureRGBA("red.png", &widget, "slot");
  kiln::Texture2D* first_sprite_texture = TextureOf(sprite);
  kiln::Texture2D* first_texture = TextureOf(widget);
  ASSERT_NE(first_sprite_texture, nullptr);
  ASSERT_NE(first_texture, nullptr);
  EXPECT_NE(first_sprite_texture, first_texture) << "atlases and textures are cached apart";

  WebManager::SetUISpriteRGBA("blue.png", &sprite, "slot");
  WebManager::SetUITextureRGBA("blue.png", &widget, "slot");
  EXPECT_EQ(TextureOf(sprite), first_sprite_texture);
  EXPECT_EQ(TextureOf(widget), first_texture);
  EXPECT_EQ(TextureOf(sprite)->GetPixel32(0, 0), kRed);

  WebManager::Reset();
  EXPECT_EQ(TextureOf(widget), first_texture) << "a widget keeps what it shows";
  WebManager::SetUISpriteRGBA("blue.png", &sprite, "slot");
  WebManager::SetUITextureRGBA("blue.png", &widget, "slot");
  // The old textures are still alive here, so a new one cannot reuse their addresses and comparing
  // pointers is meaningful.
  ASSERT_NE(TextureOf(sprite), first_sprite_texture);
  EXPECT_EQ(TextureOf(sprite)->width(), 5);
  EXPECT_EQ(TextureOf(sprite)->GetPixel32(0, 0), kBlue);
  EXPECT_EQ(TextureOf(widget)->width(), 5);
  EXPECT_EQ(TextureOf(widget)->GetPixel32(0, 0), kBlue);
  EXPECT_TRUE(first_texture->alive());
  EXPECT_TRUE(first_sprite_texture->alive());
}

TEST_F(WebPictureCache, EachEngineKeepsItsOwnPictures) {
  WritePng("a.png", 3, 2, kRed);
  auto& here = MakeSprite();
  WebManager::SetUISpriteRGBA("a.png", &here, "slot");
  {
    // Locals are destroyed in reverse order, so the second engine goes before the folder its data
    // path points at.
    TempDir other_dir;
    kiln::Engine other;
    // The picture calls take no engine argument and work on the current one, so this must come
    // before the first of them.
    other.MakeCurrent();
    fs::create_directories(other_dir / "data");
    other.application().persistentDataPath = (other_dir / "data").string();
    // The file name and slot name match the first engine's, but the size does not: width 5 means
    // this engine read its own file, width 3 would mean it was handed the other's cached picture.
    kiln::Texture2D source(5, 4);
    const auto png = source.EncodeToPNG();
    other_dir.Write("data/a.png", std::string(png.begin(), png.end()));
    auto& there = other.CreateGameObject("icon").AddComponent<quarl::UISprite>();
    WebManager::SetUISpriteRGBA("a.png", &there, "slot");
    ASSERT_NE(TextureOf(there), nullptr);
    EXPECT_EQ(TextureOf(there)->width(), 5) << "the other engine's cache is its own";
    // Called while the second engine is current, so it clears that engine's caches only; the check
    // after the block depends on this.
    WebManager::Reset();
  }
  engine.MakeCurrent();
  auto& again = MakeSprite("again");
  WebManager::SetUISpriteRGBA("a.png", &again, "slot");
  EXPECT_EQ(TextureOf(again), TextureOf(here)) << "the other engine's Reset left this cache alone";
}

// A cache entry can outlast its texture when other code destroys it. The lookup has to notice that
// and decode the file again instead of handing out the dead texture.
TEST_F(WebPictureCache, APictureDestroyedBehindTheCacheIsDecodedAgain) {
  WritePng("a.png", 3, 2, kRed);
  auto& widget = MakeTexture();
  auto& sprite = MakeSprite();
  WebManager::SetUITextureRGBA("a.png", &widget, "t");
  WebManager::SetUISpriteRGBA("a.png", &sprite, "s");
  engine.DestroyImmediate(TextureOf(widget));
  engine.DestroyImmediate(TextureOf(sprite));
  WebManager::SetUITextureRGBA("a.png", &widget, "t");
  WebManager::SetUISpriteRGBA("a.png", &sprite, "s");
  ASSERT_NE(TextureOf(widget), nullptr);
  ASSERT_NE(TextureOf(sprite), nullptr);
  EXPECT_EQ(TextureOf(widget)->width(), 3);
  EXPECT_EQ(TextureOf(sprite)->width(), 3);
}

TEST_F(WebManagerSprite, RepeatedCallsLeaveOneAtlasOnceTheFrameEnds) {
  WritePng("a.png", 2, 2, kRed);
  auto& sprite = MakeSprite();
  auto& packaged = sprite.gameObject().AddComponent<quarl::UIAtlas>();  // an atlas it came with
  sprite.set_atlas(&packaged);
  // Three in one frame: the first two atlases are still there, waiting for
  // the frame's end, when the third call comes.
  for (int i = 0; i < 3; ++i) WebManager::SetUISpriteRGBA("a.png", &sprite, "avatar");
  // Four atlases have been on the object by now, the packaged one and one per call; the frame's
  // end removes the three that were replaced.
  Frame();
  EXPECT_EQ(AtlasCount(sprite), 1u);
  ASSERT_NE(sprite.atlas(), nullptr);
  EXPECT_NE(sprite.atlas(), &packaged);
  EXPECT_EQ(sprite.gameObject().GetComponent<quarl::UIAtlas>(), sprite.atlas());

  WebManager::SetUISpriteRGB("a.png", &sprite, "avatar");
  Frame();
  EXPECT_EQ(AtlasCount(sprite), 1u);
  ASSERT_NE(sprite.GetAtlasSprite(), nullptr);
}

TEST_F(WebPictureCache, TheMadeTextureHasTheFormatAskedFor) {
  WritePng("half.png", 4, 4, {10, 20, 30, 128});
  WriteJpeg("photo.jpg", 8, 8);
  struct Case {
    std::string file;
    bool rgba;
    kiln::TextureFormat format;
    // Alpha expected when the texture is read, not what the file holds: half.png stores 128, but
    // RGB24 reads back as 255.
    uint8_t alpha;
  };
  const Case cases[] = {
      {"half.png", false, kiln::TextureFormat::RGB24, 255},  // RGB has no alpha to keep
      {"half.png", true, kiln::TextureFormat::RGBA32, 128},
      {"photo.jpg", false, kiln::TextureFormat::RGB24, 255},
      {"photo.jpg", true, kiln::TextureFormat::RGBA32, 255},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (c.rgba ? " RGBA" : " RGB"));
    // A fresh name per case, pic0 to pic3, because the caches go by name: a reused one could
    // return an earlier case's texture in that case's format. The sprite and the widget can share
    // a name since their caches are apart.
    const std::string name = "pic" + std::to_string(n++);
    auto& sprite = MakeSprite();
    auto& widget = MakeTexture();
    if (c.rgba) {
      WebManager::SetUISpriteRGBA(c.file, &sprite, name);
      WebManager::SetUITextureRGBA(c.file, &widget, name);
    } else {
      WebManager::SetUISpriteRGB(c.file, &sprite, name);
      WebManager::SetUITextureRGB(c.file, &widget, name);
    }
    for (const kiln::Texture2D* texture : {TextureOf(sprite), TextureOf(widget)}) {
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(texture->format(), c.format);
      EXPECT_EQ(texture->GetPixel32(1, 1).a, c.alpha);
    }
    EXPECT_EQ(TextureOf(widget)->width(), c.file == "half.png" ? 4 : 8);
    // JPEG is lossy, so red may lie within 3 of 200; the PNG's 10 falls inside the same margin.
    EXPECT_NEAR(TextureOf(widget)->GetPixel32(1, 1).r, c.file == "half.png" ? 10 : 200, 3);
  }
}

// Every failure leaves the widget as it was and adds nothing. A picture
// that cannot be made says why, once per call, under the class asked for
// it; an empty argument or a missing widget is nothing to do and says
// nothing. A path that leaves the data folder is refused even when it names
// a real picture, and a file claiming a huge picture is refused before it
// is decoded.
TEST_F(WebPictureCache, FailuresLeaveTheWidgetAsItWas) {
  WritePng("good.png", 3, 3, kRed);
  dir.Write("data/not_image.png", "hello, not a picture");
  {
    kiln::Texture2D source(4, 4);
    const auto png = source.EncodeToPNG();
    // A PNG's signature and header chunk take 33 bytes (8 + 25), so 40 bytes keep a readable size
    // and break off in the next chunk. The picture has an acceptable size and must still fail as
    // incomplete.
    dir.Write("data/cut.png", std::string(png.begin(), png.begin() + 40));
    // A complete picture one level above data, so the cases that point at it can fail only because
    // of where it lies.
    dir.Write("outside.png", std::string(png.begin(), png.end()));
  }
  fs::create_directories(dir / "data/folder.png");
  // The path itself stays inside data and only the link's target lies outside, so checking the
  // text of the path would not be enough.
  fs::create_symlink(dir / "outside.png", dir / "data/link.png");
  dir.Write("data/claims_huge.png", PngHeader(16000, 16000));
  // One pixel past the limit but only one pixel high, so the side length is what gets tested, not
  // the total size.
  WritePng("one_too_wide.png", vorn::kMaxWebPictureSide + 1, 1, kRed);
  WritePngBomb("bomb.png", 8192);
  const std::string absolute = (dir / "outside.png").string();

  struct Case {
    std::string path;
    std::string name;
    std::string reason;  // empty: nothing to do, nothing said
  };
  const std::string too_large = "larger than 4096 a side";
  // The names are new, so no case can be answered from the cache. In the case with a zero byte, 13
  // counts good.png (8), the zero (1) and .txt (4); without the length the string would end at the
  // zero and name the real good.png. Its complaint must show the zero as a backslash and a 0.
  const Case cases[] = {
      {"missing.png", "n1", "no such file"},
      {"not_image.png", "n2", "not a whole PNG or JPEG"},
      {"cut.png", "n3", "not a whole PNG or JPEG"},
      {"", "n4", ""},
      {"good.png", "", ""},
      {"../outside.png", "n5", "outside.png"},
      {absolute, "n6", "outside.png"},
      {"folder.png", "n7", "no such file"},
      {"sub/../../outside.png", "n8", "outside.png"},
      {std::string("good.png\0.txt", 13), "n9", "good.png\\0"},
      {"link.png", "n10", "link.png"},
      {"claims_huge.png", "n11", too_large},
      {"one_too_wide.png", "n12", too_large},
      {"bomb.png", "n13", too_large},
  };

  auto& sprite = MakeSprite();
  auto& widget = MakeTexture();
  WebManager::SetUISpriteRGBA("good.png", &sprite, "before");
  WebManager::SetUITextureRGBA("good.png", &widget, "before");
  Frame();
  const quarl::UIAtlas* atlas = sprite.atlas();
  const kiln::Texture* texture = widget.mainTexture();
  ASSERT_NE(atlas, nullptr);
  ASSERT_NE(texture, nullptr);
  const size_t textures = TextureCount();

  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.path + "' as '" + c.name + "'");
    complaints.clear();
    AllocMeter meter;
    WebManager::SetUISpriteRGBA(c.path, &sprite, c.name);
    WebManager::SetUISpriteRGB(c.path, &sprite, c.name);
    WebManager::SetUITextureRGBA(c.path, &widget, c.name);
    WebManager::SetUITextureRGB(c.path, &widget, c.name);
    Frame();
    // The bound is 1 MiB. At 4 bytes a pixel the 16000 by 16000 claim would need 1,024,000,000
    // bytes, nearly a thousand times as much, so a buffer sized from the header would show here.
    EXPECT_LT(meter.peak_above_start(), size_t{1} << 20);
    EXPECT_EQ(sprite.atlas(), atlas);
    EXPECT_EQ(sprite.spriteName(), "before");
    EXPECT_EQ(AtlasCount(sprite), 1u);
    EXPECT_EQ(widget.mainTexture(), texture);
    EXPECT_EQ(TextureCount(), textures);
    if (c.reason.empty()) {
      // The streamed message is evaluated only when the expectation fails, so front() is not
      // called on an empty list.
      EXPECT_TRUE(complaints.empty()) << complaints.front();
      continue;
    }
    size_t atlas_lines = 0;
    size_t texture_lines = 0;
    // Lines with neither tag are skipped, so unrelated messages do not count. Two sprite calls and
    // two texture calls must leave two lines each.
    for (const std::string& line : complaints.Messages()) {
      if (line.find("[WebAtlas]") != std::string::npos) ++atlas_lines;
      else if (line.find("[WebTexture]") != std::string::npos) ++texture_lines;
      else continue;
      EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
    EXPECT_EQ(atlas_lines, 2u);
    EXPECT_EQ(texture_lines, 2u);
  }
  // No widget: nothing to change, nothing made, nothing said.
  complaints.clear();
  WebManager::SetUISpriteRGBA("good.png", nullptr, "n20");
  WebManager::SetUITextureRGBA("good.png", nullptr, "n20");
  EXPECT_EQ(TextureCount(), textures);
  EXPECT_TRUE(complaints.empty()) << complaints.front();

  // A failure is not cached: once the file is there the name works.
  WritePng("missing.png", 2, 2, kBlue);
  // The sprite cache was asked for n1 twice in the loop above and failed; a remembered failure
  // would keep blue from showing.
  WebManager::SetUISpriteRGBA("missing.png", &sprite, "n1");
  ASSERT_NE(TextureOf(sprite), nullptr);
  EXPECT_EQ(TextureOf(sprite)->GetPixel32(0, 0), kBlue);
}

// The start-up's reset step forgets the pictures until the resource module
// takes that step over.
TEST_F(WebPictureCache, TheResetStepForgetsThePictures) {
  vorn::WireWebManager();
  WritePng("a.png", 3, 2, kRed);
  const auto format = kiln::TextureFormat::RGBA32;
  const auto atlas = vorn::WebAtlas::LoadImage("a.png", "slot", format);
  const auto texture = vorn::WebTexture::LoadImage("a.png", "slot", format);
  ASSERT_TRUE(atlas && texture);
  // Getting the same picture before the reset shows that the cache was holding it; without this
  // the later inequality would also pass with no cache at all.
  EXPECT_EQ(vorn::WebAtlas::LoadImage("a.png", "slot", format), atlas);
  vorn::ServiceRegistry::Instance().RunReset(vorn::ResetSlot::ResModule);
  EXPECT_NE(vorn::WebAtlas::LoadImage("a.png", "slot", format), atlas);
  EXPECT_NE(vorn::WebTexture::LoadImage("a.png", "slot", format), texture);
}

// The operations under the four: any format value, the same rules.
TEST_F(WebPictureCache, TheFormatOperationsTakeTheFormatGiven) {
  WritePng("half.png", 2, 2, {10, 20, 30, 128});
  auto& sprite = MakeSprite();
  auto& widget = MakeTexture();
  // ARGB32 is not what the RGB and RGBA calls make, so it must travel from the argument to the
  // texture. It keeps alpha 128, while RGB24 reads back 255.
  WebManager::SetUISpriteWithFormat("half.png", &sprite, "s", kiln::TextureFormat::ARGB32);
  WebManager::SetUITextureWithFormat("half.png", &widget, "t", kiln::TextureFormat::RGB24);
  ASSERT_NE(TextureOf(sprite), nullptr);
  ASSERT_NE(TextureOf(widget), nullptr);
  EXPECT_EQ(TextureOf(sprite)->format(), kiln::TextureFormat::ARGB32);
  EXPECT_EQ(TextureOf(sprite)->GetPixel32(0, 0).a, 128);
  EXPECT_EQ(TextureOf(widget)->format(), kiln::TextureFormat::RGB24);
  EXPECT_EQ(TextureOf(widget)->GetPixel32(0, 0).a, 255);
  // An empty path in one call and an empty name in the other: both return without work, so the
  // earlier names t and s stay.
  WebManager::SetUITextureWithFormat("", &widget, "u", kiln::TextureFormat::RGBA32);
  WebManager::SetUISpriteWithFormat("half.png", &sprite, "", kiln::TextureFormat::RGBA32);
  EXPECT_EQ(TextureOf(widget)->name(), "t");
  EXPECT_EQ(sprite.spriteName(), "s");
}

}  // namespace
}  // namespace vorn_test
