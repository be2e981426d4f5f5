#pragma once
// An engine made current whose persistent data folder is a fresh temp
// folder, with real picture files written into it and every warning or
// error line the engine logs kept for the test to check.

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "kiln/assets/texture.h"
#include "kiln/engine.h"
#include "quarl/ui_atlas.h"
#include "quarl/ui_sprite.h"
#include "quarl/ui_texture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vorn_test {

class WebPicturesFixture : public ::testing::Test {
 protected:
  WebPicturesFixture() {
    engine.MakeCurrent();
    std::filesystem::create_directories(dir / "data");
    engine.application().persistentDataPath = (dir / "data").string();
  }

  // A PNG of that size and colour, with alpha, at data/`name`.
  std::string WritePng(const std::string& name, int width, int height, kiln::Color32 colour) {
    kiln::Texture2D source(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) source.SetPixel32(x, y, colour);
    const std::vector<uint8_t> png = source.EncodeToPNG();
    dir.Write("data/" + name, std::string(png.begin(), png.end()));
    return name;
  }
  // An opaque grey JPEG (no alpha channel) at data/`name`.
  std::string WriteJpeg(const std::string& name, int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 200);
    std::vector<uint8_t> jpeg;
    stbi_write_jpg_to_func(
        [](void* out, void* data, int size) {
          auto* bytes = static_cast<uint8_t*>(data);
          static_cast<std::vector<uint8_t>*>(out)->insert(static_cast<std::vector<uint8_t>*>(out)->end(), bytes,
                                                          bytes + size);
        },
        &jpeg, width, height, 3, rgb.data(), 90);
    dir.Write("data/" + name, std::string(jpeg.begin(), jpeg.end()));
    return name;
  }

  // The header of a PNG of `width` x `height` with no pixels: a size that lies.
  static std::string PngHeader(uint32_t width, uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    png += Chunk("IHDR", Be32(width) + Be32(height) + std::string("\x08\x06\0\0\0", 5));
    png += Chunk("IDAT", std::string("\x78\x9c\x03\x00", 4));
    return png;
  }
  // A whole, valid grey PNG of `side` x `side` black pixels at data/`name`:
  // a few dozen kilobytes that decode to side * side * 4 bytes.
  void WritePngBomb(const std::string& name, uint32_t side) {
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
    std::vector<unsigned char> row(side + 1, 0);  // filter byte, then the pixels
    std::string idat;
    unsigned char out[1 << 16];
    for (uint32_t y = 0; y < side; ++y) {
      z.next_in = row.data();
      z.avail_in = static_cast<uInt>(row.size());
      const int flush = y + 1 == side ? Z_FINISH : Z_NO_FLUSH;
      do {
        z.next_out = out;
        z.avail_out = sizeof out;
        deflate(&z, flush);
        idat.append(reinterpret_cast<const char*>(out), sizeof out - z.avail_out);
      } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    std::string png = "\x89PNG\r\n\x1a\n";
    png += Chunk("IHDR", Be32(side) + Be32(side) + std::string("\x08\x00\0\0\0", 5));
    png += Chunk("IDAT", idat);
    png += Chunk("IEND", "");
    dir.Write("data/" + name, png);
  }

  quarl::UISprite& MakeSprite(const std::string& name = "icon") {
    return engine.CreateGameObject(name).AddComponent<quarl::UISprite>();
  }
  quarl::UITexture& MakeTexture(const std::string& name = "photo") {
    return engine.CreateGameObject(name).AddComponent<quarl::UITexture>();
  }
  static size_t AtlasCount(const quarl::UISprite& sprite) {
    return sprite.gameObject().GetComponents<quarl::UIAtlas>().size();
  }
  size_t TextureCount() const { return engine.FindObjectsOfType<kiln::Texture2D>().size(); }
  void Frame() { engine.step(0.02); }

  static std::string Be32(uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  }
  static std::string Chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return Be32(static_cast<uint32_t>(data.size())) + body + Be32(static_cast<uint32_t>(crc));
  }

  TempDir dir;
  kiln::Engine engine;
  LogCapture complaints{engine, {kiln::LogType::Error, kiln::LogType::Assert, kiln::LogType::Warning,
                                 kiln::LogType::Exception}};
};

}  // namespace vorn_test
