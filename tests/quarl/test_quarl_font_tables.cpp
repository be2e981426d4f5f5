#include "quarl/font_tables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "quarl/ui_font.h"
#include "support/alloc_meter.h"

namespace vorn_test {
namespace {

// The real font's bytes with helpers to patch its tables.
struct FontBytes {
  std::vector<uint8_t> b;

  FontBytes() {
    std::ifstream in(QUARL_DEFAULT_FONT, std::ios::binary);
    b.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  uint32_t U16(size_t at) const { return uint32_t(b[at]) << 8 | b[at + 1]; }
  uint32_t U32(size_t at) const { return U16(at) << 16 | U16(at + 2); }
  void Set16(size_t at, uint32_t v) { b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v); }
  void Set32(size_t at, uint32_t v) { Set16(at, v >> 16), Set16(at + 2, v & 0xFFFF); }
  // The directory record of a table (its offset field is at +8, its length at +12).
  size_t Record(const char* tag) const {
    for (size_t i = 0; i < U16(4); ++i)
      if (std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(12 + 16 * i))) return 12 + 16 * i;
    ADD_FAILURE() << "no table " << tag;
    return 0;
  }
  size_t Table(const char* tag) const { return U32(Record(tag) + 8); }
  // The cmap subtables: the encoding records, then format 4 at its offset.
  size_t Cmap() const { return Table("cmap"); }
  size_t Format4() const {
    for (size_t i = 0; i < U16(Cmap() + 2); ++i)
      if (const size_t at = Cmap() + U32(Cmap() + 4 + 8 * i + 4); U16(at) == 4) return at;
    ADD_FAILURE() << "no format 4 subtable";
    return 0;
  }
  // The subtable of the encoding stb picks: the last Unicode one.
  size_t Picked() const { return Cmap() + U32(Cmap() + 4 + 8 * (U16(Cmap() + 2) - 1) + 4); }
  // Points the encoding stb picks (the last Unicode one) at format 4.
  void UseFormat4() {
    const size_t last = Cmap() + 4 + 8 * (U16(Cmap() + 2) - 1);
    Set32(last + 4, static_cast<uint32_t>(Format4() - Cmap()));
  }
};

// Fonts come in packages from a server: stb_truetype trusts every offset in
// them, so a lying table must be refused before stb reads past the bytes.
TEST(QuarlFontTables, LyingFontsAreRefusedBeforeStbReadsThem) {
  struct Case {
    const char* what;
    std::function<void(FontBytes&)> patch;
  };
  const Case cases[] = {
      {"empty", [](FontBytes& f) { f.b.clear(); }},
      {"cut in the header", [](FontBytes& f) { f.b.resize(11); }},
      {"cut in the directory", [](FontBytes& f) { f.b.resize(40); }},
      {"CFF outlines", [](FontBytes& f) { f.Set32(0, 0x4F54544F); }},
      {"a collection", [](FontBytes& f) { f.Set32(0, 0x74746366); }},
      {"tables past the directory's room", [](FontBytes& f) { f.Set16(4, 0xFFFF); }},
      {"a table past the end", [](FontBytes& f) { f.Set32(f.Record("hmtx") + 8, static_cast<uint32_t>(f.b.size())); }},
      {"a length past the end", [](FontBytes& f) { f.Set32(f.Record("glyf") + 12, 0xFFFFFFF0); }},
      {"no hmtx", [](FontBytes& f) { f.b[f.Record("hmtx")] = 'x'; }},
      {"no glyf (CFF path in stb)", [](FontBytes& f) { f.b[f.Record("glyf")] = 'x'; }},
      {"head cut short", [](FontBytes& f) { f.Set32(f.Record("head") + 12, 20); }},
      {"units per em 0", [](FontBytes& f) { f.Set16(f.Table("head") + 18, 0); }},
      {"no long metrics", [](FontBytes& f) { f.Set16(f.Table("hhea") + 34, 0); }},
      {"more glyphs than hmtx holds", [](FontBytes& f) { f.Set16(f.Table("maxp") + 4, 0xFFFF); }},
      {"no glyphs", [](FontBytes& f) { f.Set16(f.Table("maxp") + 4, 0); }},
      {"cmap records past the table", [](FontBytes& f) { f.Set16(f.Cmap() + 2, 0xFFFF); }},
      {"cmap subtable past the table", [](FontBytes& f) { f.Set32(f.Cmap() + 4 + 8 * 4 + 4, 0x7FFFFFFF); }},
      {"no Unicode encoding",
       [](FontBytes& f) {
         for (size_t i = 0; i < f.U16(f.Cmap() + 2); ++i) f.Set16(f.Cmap() + 4 + 8 * i, 1);
       }},
      {"format 12 groups past the table", [](FontBytes& f) { f.Set32(f.Picked() + 12, 0x10000000); }},
      {"format 2", [](FontBytes& f) { f.UseFormat4(), f.Set16(f.Format4(), 2); }},
      {"format 4 odd segment count", [](FontBytes& f) { f.UseFormat4(), f.Set16(f.Format4() + 6, f.U16(f.Format4() + 6) + 1); }},
      {"format 4 search range lies", [](FontBytes& f) { f.UseFormat4(), f.Set16(f.Format4() + 8, 0xFFFE); }},
      {"format 4 range shift lies", [](FontBytes& f) { f.UseFormat4(), f.Set16(f.Format4() + 12, 0xFFFE); }},
      {"format 4 glyph range past the table",
       [](FontBytes& f) {
         f.UseFormat4();
         const size_t at = f.Format4(), segments = f.U16(at + 6) / 2;
         f.Set16(at + 16 + 6 * segments, 0xFFF0);  // the first segment's range offset
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontBytes font;
    c.patch(font);
    const size_t size = font.b.size();
    AllocMeter meter;
    auto read = quarl::UIFont::FromBytes(std::move(font.b), c.what);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().find("not a usable TrueType font"), std::string::npos) << read.error();
    EXPECT_LT(meter.peak_above_start(), 2 * size + 4096);
  }
}

TEST(QuarlFontTables, TheRealFontAndItsFormat4TablePass) {
  FontBytes font;
  ASSERT_TRUE(quarl::CheckFontTables(font.b));
  font.UseFormat4();
  auto read = quarl::UIFont::FromBytes(font.b, "format 4");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ((*read)->unitsPerEm(), 2048);
  EXPECT_GT((*read)->AdvanceUnits(U'W'), (*read)->AdvanceUnits(U'i'));
}

// A cmap may name glyph ids the font has no metrics for: they measure as
// the missing glyph instead of reading past hmtx.
TEST(QuarlFontTables, GlyphIdsPastTheFontMeasureAsTheMissingGlyph) {
  FontBytes font;
  const size_t format12 = font.Picked();
  ASSERT_EQ(font.U16(format12), 12u);
  for (size_t g = 0; g < font.U32(format12 + 12); ++g) font.Set32(format12 + 16 + 12 * g + 8, 0x00FFFFFF);
  auto read = quarl::UIFont::FromBytes(font.b, "far glyphs");
  ASSERT_TRUE(read) << read.error();
  auto real = quarl::UIFont::FromBytes(FontBytes().b, "real");
  ASSERT_TRUE(real);
  EXPECT_EQ((*read)->AdvanceUnits(U'A'), (*real)->AdvanceUnits(0x10FFFF)) << "the missing glyph's advance";
}

TEST(QuarlFontTables, GarbageIsRefusedOrMeasuredSafely) {
  std::mt19937 random(7);
  const FontBytes real;
  for (int round = 0; round < 200; ++round) {
    FontBytes font = real;
    // A real header and directory over random tables, or random bytes throughout.
    const size_t keep = round % 2 ? 12 + 16 * font.U16(4) : 0;
    font.b.resize(4096 + round);
    for (size_t i = keep; i < font.b.size(); ++i) font.b[i] = static_cast<uint8_t>(random());
    auto read = quarl::UIFont::FromBytes(font.b, "garbage");
    if (read) (*read)->AdvanceUnits(U'A');  // whatever passes must measure without a fault
  }
}

}  // namespace
}  // namespace vorn_test
