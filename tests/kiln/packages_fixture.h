#pragma once
// Package fixtures, built at test time with the package builder from files
// the test writes (pictures are encoded by the engine's own PNG writer).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/assets/texture.h"
#include "kiln/engine.h"
#include "package_builder.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace packages_fixture {

// A width x height PNG whose pixel (x, y) is (x, y, 7, 255), bottom row first.
inline std::string Png(kiln::Engine& engine, int width, int height) {
  auto& t = engine.CreateObject<kiln::Texture2D>("png", width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) t.SetPixel32(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255});
  auto bytes = t.EncodeToPNG();
  engine.DestroyImmediate(&t);
  return {bytes.begin(), bytes.end()};
}

inline std::string Wav(int channels, int frequency, int samples) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  uint32_t data = static_cast<uint32_t>(channels * samples * 2);
  std::string s = "RIFF" + u32(36 + data) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(static_cast<uint16_t>(channels)) +
                  u32(static_cast<uint32_t>(frequency)) + u32(static_cast<uint32_t>(frequency * channels * 2)) +
                  u16(static_cast<uint16_t>(channels * 2)) + u16(16) + "data" + u32(data);
  s.append(data, '\0');
  return s;
}

// An engine whose error lines the test reads.
class EngineWithErrors : public ::testing::Test {
 protected:
  kiln::Engine engine;
  vorn_test::LogCapture errors{engine, {kiln::LogType::Error}};
};

// The standard fixture: "common" (a texture, a shader), "ui/icons" (a
// sprite sheet, a material using common's texture, a template), "scenes"
// (one scene) and "lazy" (marked for download on demand).
struct Fixture {
  vorn_test::TempDir dir;
  std::filesystem::path src = dir / "src";
  std::filesystem::path out = dir / "out";
  vorn::pack::BuildResult result;

  explicit Fixture(kiln::Engine& engine) {
    dir.Write("src/common/base.png", Png(engine, 4, 2));
    dir.Write("src/common/glow.shader", R"({"name": "Custom/Glow", "renderQueue": 3100, "properties": ["_Power"]})");
    dir.Write("src/ui/icons/sheet.png", Png(engine, 8, 8));
    dir.Write("src/ui/icons/package.json", R"({"assets": {"sheet.png": {"options": {"sprites": [
        {"name": "left", "rect": [0, 0, 4, 8]}, {"name": "right", "rect": [4, 0, 4, 8]}]}}}})");
    dir.Write("src/ui/icons/button.mat", R"({"shader": "Custom/Glow", "renderQueue": 3200,
        "floats": {"_Power": 2.5}, "colors": {"_Color": [1, 0.5, 0.25, 1]},
        "textures": {"_MainTex": "assets/common/base.png"}, "keywords": ["GLOW_ON"]})");
    dir.Write("src/ui/icons/panel.prefab", R"({"name": "panel", "layer": 5, "children": [
        {"name": "icon", "position": [1, 2, 3], "active": false,
         "components": [{"type": "Spinner", "properties": {"speed": 4.5,
                          "texture": {"$asset": "assets/ui/icons/sheet.png", "$type": "Texture2D"}}}]}]})");
    dir.Write("src/ui/icons/click.wav", Wav(2, 22050, 11025));
    dir.Write("src/ui/icons/notes.txt", "hello");
    dir.Write("src/scenes/level1.scene", R"({"roots": [{"name": "ground",
        "components": [{"type": "Spinner", "properties": {"speed": 1}}]}, {"name": "sky"}]})");
    dir.Write("src/lazy/big.txt", "later");
    dir.Write("src/lazy/package.json", R"({"lazy": true})");
    result = vorn::pack::Build({src, out, "Android", "assets"});
  }
  std::string Package(const std::string& name) const { return (out / name).string(); }
};

}  // namespace packages_fixture
