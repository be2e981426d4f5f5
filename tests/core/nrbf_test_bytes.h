#pragma once
// Builds MS-NRBF streams byte by byte from the published record layouts, so
// tests can make every shape of stored file (and every damage) by hand.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace nrbf_test {

inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

inline std::string Qualified(std::string_view type, std::string_view assembly = kMscorlib) {
  return std::string(type) + ", " + std::string(assembly);
}
inline std::string DictionaryType(std::string_view assembly = kMscorlib) {
  return "System.Collections.Generic.Dictionary`2[[" + Qualified("System.String", assembly) +
         "],[" + Qualified("System.Object", assembly) + "]]";
}
inline std::string PairType(std::string_view assembly = kMscorlib) {
  return "System.Collections.Generic.KeyValuePair`2[[" + Qualified("System.String", assembly) +
         "],[" + Qualified("System.Object", assembly) + "]]";
}
inline std::string ComparerType() {
  return "System.Collections.Generic.GenericEqualityComparer`1[[" +
         Qualified("System.String") + "]]";
}

class Bytes {
 public:
  Bytes& U8(uint8_t v) {
    out_.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& I32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  Bytes& I64(int64_t v) {
    auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  Bytes& F32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return I32(static_cast<int32_t>(bits));
  }
  // A length-prefixed string (7-bit encoded length).
  Bytes& Str(std::string_view text) {
    Length(static_cast<uint32_t>(text.size()));
    out_.append(text);
    return *this;
  }
  Bytes& Length(uint32_t length) {
    do {
      uint8_t b = length & 0x7F;
      length >>= 7;
      U8(length ? (b | 0x80) : b);
    } while (length);
    return *this;
  }
  Bytes& Raw(std::string_view bytes) {
    out_.append(bytes);
    return *this;
  }

  // Records.
  Bytes& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
  Bytes& End() { return U8(11); }
  Bytes& String(int32_t id, std::string_view text) { return U8(6).I32(id).Str(text); }
  Bytes& Ref(int32_t id) { return U8(9).I32(id); }
  Bytes& Null() { return U8(10); }
  Bytes& BoxedInt(int32_t v) { return U8(8).U8(8).I32(v); }
  Bytes& BoxedFloat(float v) { return U8(8).U8(11).F32(v); }

  // The dictionary record as the platform writes it: typed members, the
  // comparer as object 2 and the pair array as object 3.
  Bytes& TypedDictionary(int32_t pair_count, std::string_view dictionary_type = {}) {
    U8(4).I32(1).Str(dictionary_type.empty() ? DictionaryType() : std::string(dictionary_type));
    I32(4).Str("Version").Str("Comparer").Str("HashSize").Str("KeyValuePairs");
    U8(0).U8(3).U8(0).U8(3);
    U8(8).Str(ComparerType()).U8(8).Str(PairType() + "[]");
    I32(pair_count).Ref(2).I32(pair_count ? 3 : 0).Ref(3);
    return *this;
  }
  Bytes& EmptyComparer(int32_t id = 2) { return U8(4).I32(id).Str(ComparerType()).I32(0); }
  // A one-dimensional array of pairs (object 3).
  Bytes& PairArray(int32_t length) { return U8(7).I32(3).U8(0).I32(1).I32(length).U8(3).Str(PairType()); }
  // The first pair defines the pair class (id `id`); values follow.
  Bytes& FirstPair(int32_t id) {
    return U8(4).I32(id).Str(PairType()).I32(2).Str("key").Str("value").U8(1).U8(2);
  }
  Bytes& NextPair(int32_t id, int32_t class_id) { return U8(1).I32(id).I32(class_id); }

  const std::string& str() const { return out_; }
  size_t size() const { return out_.size(); }

 private:
  std::string out_;
};

// Pairs numbered as the platform numbers objects, except that the first key
// has id 900, ahead of the ids that follow it; with `repeat`, the last value
// defines 900 again.
inline std::string FirstKeyNumberedAhead(int pairs, bool repeat) {
  Bytes b;
  b.Header().TypedDictionary(pairs).EmptyComparer().PairArray(pairs);
  int32_t next = 4;
  auto id = [&] {
    if (next == 900) ++next;
    return next++;
  };
  b.FirstPair(-id()).String(900, "first").BoxedInt(0);
  for (int i = 1; i < pairs; ++i) {
    b.NextPair(-id(), -4).String(id(), "k" + std::to_string(i));
    if (repeat && i == pairs - 1) b.String(900, "again");
    else b.BoxedInt(i);
  }
  return b.End().str();
}

// --- hostile streams ------------------------------------------------------------

// Arrays nested `depth` deep, each declaring `declared` elements, then
// nulls up to `size` bytes: declared counts that never arrive.
inline std::string NestedArrays(int depth, int32_t declared, size_t size) {
  Bytes b;
  b.Header();
  for (int i = 0; i < depth; ++i) b.U8(16).I32(1 + i).I32(declared);
  std::string out = b.str();
  out.resize(size, '\x0A');
  return out;
}

// A class of `members` untyped members, instanced `depth` deep (each
// instance's first member is the next), then nulls up to `size` bytes.
inline std::string NestedClasses(int depth, int32_t members, size_t size) {
  Bytes b;
  b.Header().U8(2).I32(1).Str("Bomb").I32(members);
  for (int32_t i = 0; i < members; ++i) b.Str("");
  for (int i = 1; i < depth; ++i) b.U8(1).I32(1 + i).I32(1);
  std::string out = b.str();
  out.resize(size, '\x0A');
  return out;
}

// Top-level arrays of `declared` elements, each filled by one run of nulls,
// padded to `size` bytes so every declaration fits what is left.
inline std::string NullRunArrays(int arrays, int32_t declared, size_t size) {
  Bytes b;
  b.Header();
  for (int i = 0; i < arrays; ++i) b.U8(16).I32(1 + i).I32(declared).U8(14).I32(declared);
  std::string out = b.str();
  out.resize(size, '\0');
  return out;
}

// A dictionary whose class name nests generic brackets `depth` deep.
inline std::string DeepRootTypeName(size_t depth) {
  std::string name;
  name.reserve(depth * 3);
  for (size_t i = 0; i < depth; ++i) name += "A[";
  name += "A";
  name.append(depth, ']');
  Bytes b;
  b.Header().U8(4).I32(1).Str(name).I32(0).End();
  return b.str();
}

}  // namespace nrbf_test
