/*
 * Checks the asset types one by one, then loads them by path through Resources from a temporary
 * folder. Assets are created in an Engine local to each test or, for clips, on the stack, so
 * nothing carries over. For bad input the tests ask for a false, null or empty result and, where
 * there was earlier content, that it is unchanged. Resources needs its root set before the first
 * load, and it returns the same object for a path until that asset is unloaded.
 */
#include "kiln/assets/asset_types.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>

#include "kiln/assets/resources.h"
#include "kiln/engine.h"
#include "packages_fixture.h"
#include "packages_test_support.h"

namespace {
using namespace kiln;

TEST(AssetsTexture, LoadImageTakesThePictureSizeAndFailsWithoutChange) {
  Engine engine;
  auto& t = engine.CreateObject<Texture2D>("t", 2, 2);
  t.SetPixel32(1, 1, {9, 9, 9, 9});
  std::string png = packages_fixture::Png(engine, 5, 3);
  // The 2 by 2 texture takes on the picture's 5 by 3, so a caller need not know the size
  // beforehand.
  EXPECT_TRUE(t.LoadImage(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size())));
  EXPECT_EQ(t.width(), 5);
  EXPECT_EQ(t.height(), 3);
  EXPECT_EQ(t.GetPixel32(4, 2), (Color32{4, 2, 7, 255}));
  EXPECT_EQ(t.format(), TextureFormat::RGBA32);

  const std::vector<uint8_t> garbage(64, 0xab);
  // Forty bytes hold the PNG signature and its header chunk, 33 bytes together, but no complete
  // pixel data. The size can be read although decoding fails, so the texture must not be resized
  // until the picture is fully decoded.
  const std::vector<uint8_t> truncated(png.begin(), png.begin() + 40);
  for (const auto* bad : {&garbage, &truncated}) {
    EXPECT_FALSE(t.LoadImage(*bad));
    EXPECT_EQ(t.width(), 5);
    EXPECT_EQ(t.GetPixel32(4, 2), (Color32{4, 2, 7, 255}));
  }
}

TEST(AssetsTexture, DecodesJpeg) {
  Engine engine;
  std::vector<uint8_t> rgb(16 * 8 * 3, 200);
  std::vector<uint8_t> jpeg;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        // stb calls this several times with pieces of the file, so each piece is appended to the
        // vector.
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &jpeg, 16, 8, 3, rgb.data(), 90);
  auto& t = engine.CreateObject<Texture2D>("t", 1, 1);
  ASSERT_TRUE(t.LoadImage(jpeg));
  EXPECT_EQ(t.width(), 16);
  EXPECT_EQ(t.height(), 8);
  // JPEG is lossy, so the flat value of 200 may come back slightly off.
  EXPECT_NEAR(t.GetPixel32(3, 3).r, 200, 3);
  EXPECT_EQ(t.format(), TextureFormat::RGB24) << "a JPEG has no alpha channel";
}

TEST(AssetsAudio, WavHeaderTable) {
  // One channel at 8000 samples a second and 4000 samples give the half second checked below.
  std::string good = packages_fixture::Wav(1, 8000, 4000);
  // Each case is the good file or a damaged form of it. RIFX marks the big-endian variant of the
  // format and is refused too.
  struct Case {
    std::string bytes;
    bool ok;
  } cases[] = {
      {good, true},
      {good.substr(0, 30), false},  // cut in the format chunk
      {good.substr(0, 50), false},  // data chunk longer than the file
      {"RIFX" + good.substr(4), false},
      {std::string(100, '\0'), false},
  };
  for (const auto& c : cases) {
    std::string error;
    auto info = ReadWavHeader(std::span(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), &error);
    EXPECT_EQ(info.has_value(), c.ok) << error;
    if (info) {
      AudioClip clip(info->samples, info->channels, info->frequency);
      EXPECT_FLOAT_EQ(clip.length(), 0.5f);
    } else {
      // A refusal must explain itself, not merely return nothing.
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(AssetsMesh, TrianglesAreCheckedAgainstTheVertices) {
  Engine engine;
  auto& mesh = engine.CreateObject<Mesh>("m");
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
  // Two submeshes make 0 and 1 the valid indices, which is why the last call below, with 2, fails.
  mesh.set_subMeshCount(2);
  EXPECT_TRUE(mesh.SetTriangles({0, 1, 2}, 1));
  // Index 3 does not exist among three vertices, and the next call passes two indices, which make
  // no whole triangle. Both leave submesh 0 empty, so triangles() still holds only the accepted
  // one.
  EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}, 0));
  EXPECT_FALSE(mesh.SetTriangles({0, 1}, 0));
  EXPECT_FALSE(mesh.SetTriangles({0, 1, 2}, 2));
  EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2}));
  mesh.RecalculateBounds();
  // The box spans 0 to 1 in x and 0 to 2 in y, and is flat in z.
  EXPECT_EQ(mesh.bounds().size(), (Vector3{1, 2, 0}));
}

TEST(AssetsShader, BuiltInsAndStablePropertyIds) {
  Engine engine;
  EXPECT_NE(Shader::Find(engine, "Unlit/Transparent Colored"), nullptr);
  EXPECT_EQ(Shader::Find(engine, "No/Such"), nullptr);
  int id = Shader::PropertyToID(engine, "_MainTex");
  // Asking again for a name gives the same id, so callers may look it up once and keep it.
  EXPECT_EQ(Shader::PropertyToID(engine, "_MainTex"), id);
  EXPECT_NE(Shader::PropertyToID(engine, "_Color"), id);
  auto& m = engine.CreateObject<Material>("m", Shader::Find(engine, "Unlit/Transparent"));
  // Nothing was set on the material, so the queue comes from its shader.
  EXPECT_EQ(m.renderQueue(), 3000);
  // Set by id and then found by name, which shows that both lead to the same property.
  m.SetInt(id, 3);
  EXPECT_TRUE(m.HasProperty("_MainTex"));
  EXPECT_FALSE(m.HasProperty("_Other"));
}

TEST(AssetsAnimationClip, EventsStayInTimeOrder) {
  AnimationClip clip;
  clip.AddEvent({0.5f, "Hit", "", 0, 0});
  clip.AddEvent({0.1f, "Start", "", 0, 0});
  // Has the same time as "Hit" but was added later; events at equal times keep the order in which
  // they were added, so it comes last.
  clip.AddEvent({0.5f, "Sound", "", 0, 0});
  ASSERT_EQ(clip.events().size(), 3u);
  EXPECT_EQ(clip.events()[0].functionName, "Start");
  EXPECT_EQ(clip.events()[1].functionName, "Hit");
  EXPECT_EQ(clip.events()[2].functionName, "Sound");
}

TEST(AssetsResources, LoadsByPathWithoutExtension) {
  Engine engine;
  packages_fixture::RegisterSpinner(engine);
  vorn_test::TempDir dir;
  Resources::SetRoot(engine, dir / "Resources");
  // The prefab names its texture by resource path without an extension, and loading the prefab has
  // to load that texture too.
  dir.Write("Resources/DefaultRes/loading.prefab",
            R"({"components": [{"type": "Spinner", "properties": {"speed": 3,
                "texture": {"$asset": "DefaultRes/spin", "$type": "Texture2D"}}}]})");
  dir.Write("Resources/DefaultRes/spin.png", packages_fixture::Png(engine, 2, 2));
  dir.Write("Resources/Lua/main.lua", "return 1");
  dir.Write("Resources/Lua/sub/util.lua", "return 2");

  auto* prototype = Resources::Load<GameObject>(engine, "DefaultRes/loading");
  ASSERT_NE(prototype, nullptr);
  // A second load returns the same object, not a copy.
  EXPECT_EQ(prototype, Resources::Load<GameObject>(engine, "DefaultRes/loading"));
  auto* spinner = prototype->GetComponent<packages_fixture::Spinner>();
  ASSERT_NE(spinner, nullptr);
  // The prefab's reference and a direct load lead to one shared texture.
  EXPECT_EQ(spinner->texture.get(), Resources::Load<Texture2D>(engine, "DefaultRes/spin"));
  // The type asked for is part of the lookup: one picture path yields a Texture2D or a Sprite.
  EXPECT_NE(Resources::Load<Sprite>(engine, "DefaultRes/spin"), nullptr);
  EXPECT_EQ(Resources::Load<TextAsset>(engine, "Lua/main")->text(), "return 1");
  EXPECT_EQ(Resources::Load<TextAsset>(engine, "Lua/main.lua")->text(), "return 1");
  // LoadAll goes down into subfolders, so it finds main and sub/util.
  EXPECT_EQ(Resources::LoadAll(engine, "Lua", typeid(TextAsset)).size(), 2u);
  for (const char* bad : {"", "../secret", "/etc/passwd", "Lua/../../x", "Missing/thing"})
    EXPECT_EQ(Resources::Load(engine, bad), nullptr) << bad;

  // A Ref reads as empty once its object is destroyed, so it shows that unloading took effect
  // where a raw pointer would dangle.
  Ref<Texture2D> spin = Resources::Load<Texture2D>(engine, "DefaultRes/spin");
  Resources::UnloadAsset(engine, spin.get());
  EXPECT_FALSE(spin);
  EXPECT_NE(Resources::Load<Texture2D>(engine, "DefaultRes/spin"), nullptr) << "read again after unloading";
  auto op = Resources::UnloadUnusedAssets(engine);
  // The work is finished by the next engine step and not by the call itself.
  EXPECT_FALSE(op->isDone());
  engine.step(0.02);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(Resources::unloadUnusedAssetsCount(engine), 1);
}

// Built-in resources are scripts' names too: a link in the folder must not
// hand out a file from elsewhere, nor a name mean another on Windows.
TEST(AssetsResources, NothingFromOutsideTheFolder) {
  Engine engine;
  vorn_test::TempDir dir;
  Resources::SetRoot(engine, dir / "Resources");
  dir.Write("secret.lua", "leaked");
  dir.Write("Resources/Lua/main.lua", "return 1");
  // Both links have names inside the folder but targets outside it, so looking at the path text
  // alone would let them through.
  std::filesystem::create_symlink(dir / "secret.lua", dir / "Resources/Lua/evil.lua");
  std::filesystem::create_directory_symlink(dir.path(), dir / "Resources/Lua/up");
  EXPECT_EQ(Resources::Load(engine, "Lua/evil"), nullptr);
  EXPECT_EQ(Resources::Load(engine, "Lua/up/secret"), nullptr);
  // A backslash, a drive letter and a stream suffix have special meaning on Windows, so such names
  // are refused on each platform alike.
  for (const char* foreign : {"Lua\\main", "c:/Lua/main", "Lua/main:stream"})
    EXPECT_EQ(Resources::Load(engine, foreign), nullptr) << foreign;
  // There is no "sub" folder in this test, so the path is reduced by its text to Lua/main before
  // the disk is asked.
  EXPECT_NE(Resources::Load(engine, "Lua/./sub/../main"), nullptr) << "a normal form is found";
  // The linked folder contains Resources itself, so a listing that followed it would come back to
  // where it began. Neither the linked file nor "secret.lua" may appear.
  const auto all = Resources::LoadAll(engine, "", typeid(TextAsset));
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(static_cast<TextAsset*>(all[0])->text(), "return 1");
}

}  // namespace
