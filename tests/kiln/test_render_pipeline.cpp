/*
 * Feeds asset text to the engine's decoders and checks either the objects that come out or the
 * error and the absence of objects. Decode wraps a string as an asset source, and the pipeline
 * tests go through it. The table tests build a new engine for each row, so object counts and font
 * contents do not carry over. The remaining tests cover the pipeline settings of a fresh engine
 * and the characters a font records on request.
 */
#include "kiln/render_pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiln/assets/asset_decoder.h"
#include "kiln/assets/font.h"
#include "kiln/engine.h"
#include "kiln/quality_settings.h"

namespace {

using kiln::AssetSource;
using kiln::Engine;
using kiln::Object;

// Bytes are passed as pointer and size, so a NUL inside the text reaches the decoder. On failure
// the callers expect an empty list and a filled error.
std::vector<Object*> Decode(Engine& engine, const std::string& type, const std::string& text, std::string& error) {
  AssetSource source;
  source.name = "assets/rendering/renderpipeline.json";
  source.type = type;
  source.bytes = {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
  return kiln::Decoders(engine).Decode(engine, source, error);
}

TEST(RenderPipelineAsset, DecodesItsRendererListAsSubAssets) {
  Engine engine;
  std::string error;
  auto made = Decode(engine, "RenderPipelineAsset",
                     R"({"renderers": [{"type": "ForwardRendererData", "name": "Forward"}, null,
                                       {"type": "RendererData"}]})",
                     error);
  // The pipeline and its two renderers make three objects. The null entry makes none but keeps its
  // slot, so the renderer list below also has three entries.
  ASSERT_EQ(made.size(), 3u) << error;
  auto* pipeline = dynamic_cast<kiln::RenderPipelineAsset*>(made[0]);
  ASSERT_NE(pipeline, nullptr);
  // The name is the last part of the source path without its extension.
  EXPECT_EQ(pipeline->name(), "renderpipeline");
  ASSERT_EQ(pipeline->rendererDataList.size(), 3u);
  auto* forward = dynamic_cast<kiln::ForwardRendererData*>(pipeline->GetRendererData(0));
  ASSERT_NE(forward, nullptr);
  EXPECT_EQ(forward->name(), "Forward");
  EXPECT_EQ(pipeline->GetRendererData(1), nullptr);  // an empty slot
  ASSERT_NE(pipeline->GetRendererData(2), nullptr);
  EXPECT_EQ(dynamic_cast<kiln::ForwardRendererData*>(pipeline->GetRendererData(2)), nullptr);
  // An index past either end gives null, just as an empty slot does.
  EXPECT_EQ(pipeline->GetRendererData(3), nullptr);
  EXPECT_EQ(pipeline->GetRendererData(-1), nullptr);

  auto post = Decode(engine, "PostProcessData", "{}", error);
  ASSERT_EQ(post.size(), 1u) << error;
  auto* data = dynamic_cast<kiln::PostProcessData*>(post[0]);
  forward->set_postProcessData(data);
  EXPECT_EQ(forward->postProcessData(), data);
  engine.DestroyImmediate(data);
  EXPECT_EQ(forward->postProcessData(), nullptr);  // held weakly, as assets are
}

// Pipeline files come from downloaded packages: each bad one is refused
// with its reason and leaves no object behind.
TEST(RenderPipelineAsset, HostileFilesAreRefusedAndLeaveNothing) {
  std::string deep;
  // Ten thousand unclosed brackets: the decoder must report an error instead of recursing until
  // the stack runs out.
  for (int i = 0; i < 10000; ++i) deep += "[";
  std::string many = R"({"renderers": [)";
  // The <= writes one entry more than the limit allows. Nulls are valid entries, so the count is
  // the sole reason to refuse.
  for (size_t i = 0; i <= kiln::kMaxRendererData; ++i) many += std::string(i ? "," : "") + "null";
  many += "]}";
  const struct {
    const char* what;
    std::string type;
    // The row with a NUL states its length, 18, because a plain literal would be cut at the NUL
    // and test a different text.
    std::string text;
    // Text the error must contain. An empty reason is found in any string, so those rows rely on
    // the check that the error is not empty.
    const char* reason;
  } rows[] = {
      {"not JSON", "RenderPipelineAsset", "{nope", ""},
      {"NUL inside", "RenderPipelineAsset", std::string("{\"renderers\": [\0]}", 18), ""},
      {"renderers not a list", "RenderPipelineAsset", R"({"renderers": {"type": "RendererData"}})", "not a list"},
      {"more renderers than a pipeline holds", "RenderPipelineAsset", many, "more than"},
      {"unknown renderer type", "RenderPipelineAsset", R"({"renderers": [{"type": "Deferred"}]})", "Deferred"},
      {"renderer without a type", "RenderPipelineAsset", R"({"renderers": [{"type": "RendererData"}, {}]})", ""},
      {"renderer type not text", "RenderPipelineAsset", R"({"renderers": [{"type": 4}]})", ""},
      {"renderer entry a number", "RenderPipelineAsset", R"({"renderers": [7]})", ""},
      {"nested ten thousand deep", "RenderPipelineAsset", deep, ""},
      {"empty file", "RenderPipelineAsset", "", ""},
      {"post-process data not JSON", "PostProcessData", "\xff\xfe", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Engine engine;
    // In the row "renderer without a type" a valid entry comes before the bad one, so the equal
    // count afterwards shows that the good renderer is not left behind either.
    const size_t before = engine.object_count();
    std::string error;
    EXPECT_TRUE(Decode(engine, row.type, row.text, error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    EXPECT_EQ(engine.object_count(), before);
  }
}

TEST(RenderPipelineAsset, TheEngineStartsOnTheBuiltInRenderer) {
  Engine engine;
  EXPECT_EQ(kiln::GraphicsSettings::Of(engine).renderPipelineAsset.get(), nullptr);
  EXPECT_EQ(kiln::QualitySettings::Of(engine).renderPipeline.get(), nullptr);
}

// Text is decoded as UTF-8 and each code point counts once: "abca" gives 3. Broken bytes all
// become U+FFFD, so two bad bytes followed by "x" count as 2 characters, not 3.
TEST(FontTexture, RequestedCharactersAreKeptOncePerCodePoint) {
  const struct {
    const char* what;
    std::string text;
    size_t count;
    std::vector<char32_t> present;
  } rows[] = {
      {"empty", "", 0, {}},
      {"ascii with repeats", "abca", 3, {U'a', U'b', U'c'}},
      {"ideographs", "\xe4\xb8\x80\xe4\xb8\x81\xe4\xb8\x80", 2, {U'\u4E00', U'\u4E01'}},
      {"NUL is a character", std::string("a\0b", 3), 3, {U'\0'}},
      {"invalid bytes show as the replacement", "\xff\xc0x", 2, {U'\uFFFD', U'x'}},
      {"truncated sequence at the end", "a\xe4\xb8", 2, {U'a', U'\uFFFD'}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Engine engine;
    auto& font = engine.CreateObject<kiln::Font>("Main");
    font.RequestCharactersInTexture(row.text);
    EXPECT_EQ(font.characterCountInTexture(), row.count);
    for (char32_t c : row.present) EXPECT_TRUE(font.HasCharacterInTexture(c)) << static_cast<uint32_t>(c);
  }
}

}  // namespace
