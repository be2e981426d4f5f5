/*
 * Walks a font's raw bytes from the outside in and stops at the first failure: header, table
 * directory, sizes of the required tables, then the one cmap subtable that glyph lookup would use.
 * CheckFontTables proves that each table in the directory lies inside the bytes before reading
 * through any of them, and the helpers rely on that order. Find needs a complete directory, and
 * the cmap checks measure only against the room left in their table. On success the caller gets
 * the units per em and the glyph count.
 */
#include "quarl/font_tables.h"

#include <fmt/format.h>

#include <optional>
#include <string_view>

namespace quarl {
namespace {

// A bounded view of the font with big-endian reads; every read is checked.
class Bytes {
 public:
  explicit Bytes(std::span<const uint8_t> b) : b_(b) {}
  uint64_t size() const { return b_.size(); }
  // Subtracts instead of adding offset and length, which could wrap; the first test keeps the
  // subtraction from going below zero. With 100 bytes, offset 90 and length 20 fail because 20 >
  // 10.
  bool Has(uint64_t offset, uint64_t length) const { return offset <= b_.size() && length <= b_.size() - offset; }
  // U16 and U32 index directly, so the caller must have proved the range first, with Has or a
  // length test.
  uint16_t U16(uint64_t at) const { return static_cast<uint16_t>(b_[at] << 8 | b_[at + 1]); }
  uint32_t U32(uint64_t at) const {
    return static_cast<uint32_t>(b_[at]) << 24 | static_cast<uint32_t>(b_[at + 1]) << 16 |
           static_cast<uint32_t>(b_[at + 2]) << 8 | b_[at + 3];
  }

 private:
  std::span<const uint8_t> b_;
};

struct Table {
  uint64_t offset = 0;
  uint64_t length = 0;
};

kiln::Failure Fail(std::string_view what) { return kiln::Failure{fmt::format("not a usable TrueType font: {}", what)}; }

// The first record of `tag`, as stb looks tables up.
std::optional<Table> Find(const Bytes& f, uint16_t count, std::string_view tag) {
  for (uint64_t i = 0; i < count; ++i) {
    // Records follow the 12-byte header and take 16 bytes each, with the table's offset at +8 and
    // its length at +12.
    const uint64_t record = 12 + 16 * i;
    if (f.U32(record) == (uint32_t(uint8_t(tag[0])) << 24 | uint32_t(uint8_t(tag[1])) << 16 |
                          uint32_t(uint8_t(tag[2])) << 8 | uint8_t(tag[3])))
      return Table{f.U32(record + 8), f.U32(record + 12)};
  }
  return std::nullopt;
}

// stb's binary search stays inside the segment arrays only when the header
// fields agree with the segment count, as the format defines them.
kiln::Expected<void> CheckFormat4(const Bytes& f, uint64_t at, uint64_t room) {
  if (room < 16) return Fail("cmap format 4 header cut short");
  const uint16_t seg_x2 = f.U16(at + 6);
  const uint32_t segments = seg_x2 / 2u;
  if (seg_x2 % 2 != 0 || segments == 0) return Fail("cmap format 4 segment count");
  // Finds the largest power of two not above the segment count, and its exponent. For 5 segments
  // (seg_x2 is 10) power is 4 and selector 2, so the three fields must read 8, 2 and 2.
  uint32_t power = 1, selector = 0;
  while (power * 2 <= segments) power *= 2, ++selector;
  if (f.U16(at + 8) != 2 * power || f.U16(at + 10) != selector || f.U16(at + 12) != seg_x2 - 2 * power)
    return Fail("cmap format 4 search fields disagree with its segment count");
  // After the 14-byte header come the end codes, 2 bytes of padding, the start codes, the deltas
  // and the range offsets, each array seg_x2 bytes long. That makes 16 + 8 * segments in total.
  const uint64_t ends = at + 14, starts = ends + seg_x2 + 2, ranges = starts + 2ull * seg_x2;
  if (16 + 8ull * segments > room) return Fail("cmap format 4 segments past the table");
  const uint64_t table_end = at + room;
  for (uint32_t i = 0; i < segments; ++i) {
    const uint16_t end = f.U16(ends + 2ull * i), start = f.U16(starts + 2ull * i);
    const uint16_t range = f.U16(ranges + 2ull * i);
    // A zero range offset means the glyph comes from the delta alone, so there is no glyph entry
    // to bound.
    if (range == 0 || end < start) continue;
    // The glyph of `end` is the farthest entry this segment can read.
    const uint64_t last = ranges + 2ull * i + range + 2ull * (end - start);
    // A range offset counts from its own slot. With the slot at 100, range 8, start 0x41 and end
    // 0x43, the last entry is at 100 + 8 + 4 = 112, and the table must reach 114.
    if (last + 2 > table_end) return Fail("cmap format 4 glyph ranges past the table");
  }
  return {};
}

// `at` counts from the start of the file; `room` is what remains of the cmap table from there.
kiln::Expected<void> CheckSubtable(const Bytes& f, uint64_t at, uint64_t room) {
  if (room < 4) return Fail("cmap subtable cut short");
  switch (f.U16(at)) {
    case 0:
      if (room < 6 || f.U16(at + 2) > room) return Fail("cmap format 0 length");
      return {};
    case 4:
      return CheckFormat4(f, at, room);
    case 6:
      if (room < 10 || 10 + 2ull * f.U16(at + 8) > room) return Fail("cmap format 6 entries past the table");
      return {};
    case 12:
    case 13:
      // Both formats have a 16-byte header and 12-byte groups; the 64-bit product keeps a huge
      // group count from wrapping to a small one.
      if (room < 16 || 16 + 12ull * f.U32(at + 12) > room) return Fail("cmap groups past the table");
      return {};
    default:
      return Fail("cmap subtable format is not one of 0, 4, 6, 12, 13");
  }
}

// The encoding stb picks: the last Unicode record (platform 0, or platform 3
// with encoding 1 or 10).
kiln::Expected<void> CheckCmap(const Bytes& f, Table cmap) {
  if (cmap.length < 4) return Fail("cmap cut short");
  const uint16_t count = f.U16(cmap.offset + 2);
  if (4 + 8ull * count > cmap.length) return Fail("cmap encoding records past the table");
  std::optional<uint64_t> chosen;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t record = cmap.offset + 4 + 8 * i;
    const uint16_t platform = f.U16(record), encoding = f.U16(record + 2);
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) chosen = f.U32(record + 4);
  }
  if (!chosen) return Fail("no Unicode cmap");
  if (*chosen >= cmap.length) return Fail("cmap subtable offset past the table");
  return CheckSubtable(f, cmap.offset + *chosen, cmap.length - *chosen);
}

}  // namespace

kiln::Expected<FontTables> CheckFontTables(std::span<const uint8_t> bytes) {
  const Bytes f(bytes);
  if (!f.Has(0, 12)) return Fail("shorter than a font header");
  const uint32_t version = f.U32(0);
  if (version != 0x00010000 && version != 0x74727565 /* 'true' */)
    return Fail("not a single TrueType-outline font (collections and CFF fonts are not read)");
  const uint16_t count = f.U16(4);
  if (!f.Has(12, 16ull * count)) return Fail("table directory past the end");
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t record = 12 + 16 * i;
    if (!f.Has(f.U32(record + 8), f.U32(record + 12))) return Fail("a table lies past the end of the file");
  }
  const auto cmap = Find(f, count, "cmap"), head = Find(f, count, "head"), hhea = Find(f, count, "hhea");
  const auto hmtx = Find(f, count, "hmtx"), maxp = Find(f, count, "maxp");
  if (!cmap || !head || !hhea || !hmtx || !maxp || !Find(f, count, "glyf") || !Find(f, count, "loca"))
    return Fail("a required table is missing");
  // Long enough for the fixed fields read below: units per em at 18 in head, the long metric count
  // at 34 in hhea, the glyph count at 4 in maxp.
  if (head->length < 54 || hhea->length < 36 || maxp->length < 6) return Fail("head, hhea or maxp cut short");

  FontTables tables;
  tables.unitsPerEm = f.U16(head->offset + 18);
  if (tables.unitsPerEm < 16 || tables.unitsPerEm > 16384) return Fail("units per em outside 16..16384");
  tables.numGlyphs = f.U16(maxp->offset + 4);
  const uint16_t long_metrics = f.U16(hhea->offset + 34);
  if (tables.numGlyphs == 0 || long_metrics == 0) return Fail("no glyphs or no horizontal metrics");
  // hmtx holds 4 bytes per long metric and 2 for each glyph beyond those: 100 glyphs with 10 long
  // metrics need 40 + 180 = 220 bytes.
  const uint64_t short_metrics = tables.numGlyphs > long_metrics ? tables.numGlyphs - long_metrics : 0;
  if (4ull * long_metrics + 2 * short_metrics > hmtx->length) return Fail("hmtx shorter than its glyph count");
  if (auto checked = CheckCmap(f, *cmap); !checked) return kiln::Failure{checked.error()};
  return tables;
}

}  // namespace quarl
