/*
 * Appends a string-to-value dictionary to a growing buffer as an MS-NRBF stream. The constructor
 * writes everything up to the first array element: header, dictionary, comparer and array head.
 * Each Add then appends one pair, and Finish closes the stream and hands the buffer over. Because
 * the entry count is written before any entry, it must be exact, and both Add and Finish throw
 * when it is not. Object ids are given out in writing order, so changing the order of writes
 * changes the bytes.
 */
#pragma once
// The encoder as it was before it wrote into one presized buffer, kept
// whole as the oracle the current one must match byte for byte.

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "core/nrbf_format.h"
#include "core/stream_prefs_codec.h"
#include "core/stream_prefs_type_names.h"

namespace vorn::reference_encoder {

using nrbf::PrimitiveType;
using nrbf::RecordType;
namespace types = stream_prefs_types;

inline void PutU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
inline void PutU8(std::string& out, RecordType t) { PutU8(out, static_cast<uint8_t>(t)); }
// Little-endian whatever the host's byte order; the shifts work on the unsigned value, so -1
// becomes four 0xFF bytes.
inline void PutI32(std::string& out, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  char bytes[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                   static_cast<char>(u >> 24)};
  out.append(bytes, 4);
}
// The length goes out seven bits at a time, lowest first, with the high bit set while more follow:
// 300 becomes 0xAC 0x02. The loop runs once even for an empty text, which gives a single zero
// byte.
inline void PutString(std::string& out, std::string_view text) {
  auto length = static_cast<uint32_t>(text.size());
  do {
    uint8_t b = length & 0x7F;
    length >>= 7;
    PutU8(out, length ? static_cast<uint8_t>(b | 0x80) : b);
  } while (length);
  out.append(text);
}

// The bucket count the platform's dictionary reaches after `count` adds
// from empty; its reader only needs it to be non-zero, but matching it
// keeps our files byte-identical with the platform's.
inline bool IsPrime(int64_t n) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  // Even numbers are settled above, so odd divisors up to the square root are enough.
  for (int64_t d = 3; d * d <= n; d += 2)
    if (n % d == 0) return false;
  return true;
}

// Gives the first listed prime not below `min`. Past the end of the list it tries odd numbers
// upward, passing over primes that are one more than a multiple of 101.
inline int64_t NextTablePrime(int64_t min) {
  static constexpr std::array<int64_t, 72> kPrimes = {
      3,       7,       11,      17,      23,      29,      37,      47,      59,
      71,      89,      107,     131,     163,     197,     239,     293,     353,
      431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
      2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
      12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
      62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
      324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
      1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
  for (int64_t p : kPrimes)
    if (p >= min) return p;
  for (int64_t i = min | 1;; i += 2)
    if (IsPrime(i) && (i - 1) % 101 != 0) return i;
}

// Replays the growth step by step, since the result depends on the path: for 8 entries the size
// goes 3, 7, 17, although 11 would already hold them. Zero entries give 0, and up to three give 3.
inline int32_t HashSizeFor(size_t count) {
  if (count == 0) return 0;
  int64_t size = 3;
  while (size < static_cast<int64_t>(count)) size = NextTablePrime(2 * size);
  return static_cast<int32_t>(size);
}

// Texts given as values are kept as views in shared_, so the caller must keep them alive and
// unchanged while entries are still being added.
class Encoder {
 public:
  explicit Encoder(size_t entry_count);
  void Add(std::string_view key, const StreamPrefsValueView& value);
  void Add(std::string_view key, const StreamPrefsValue& value);
  std::string Finish();

 private:
  void WriteString(std::string_view text, bool share);

  size_t expected_;
  size_t added_ = 0;
  // Ids 1, 2 and 3 belong to the dictionary, the comparer and the pair array, which the
  // constructor writes itself.
  int32_t next_id_ = 4;
  // Set by the first Add; later pairs name their class through it.
  int32_t first_pair_id_ = 0;
  std::string out_;
  // Maps each string value already written to its object id.
  std::unordered_map<std::string_view, int32_t> shared_;
};

inline Encoder::Encoder(size_t entry_count) : expected_(entry_count) {
  // The size is an estimate that saves reallocations; the buffer still grows if it is exceeded.
  out_.reserve(1400 + entry_count * 64);
  shared_.reserve(entry_count);

  PutU8(out_, RecordType::SerializedStreamHeader);
  PutI32(out_, 1);   // root id
  PutI32(out_, -1);  // header id
  PutI32(out_, 1);   // major version
  PutI32(out_, 0);   // minor version

  // A dictionary that never held entries has no KeyValuePairs member.
  const bool has_pairs = entry_count > 0;
  PutU8(out_, RecordType::SystemClassWithMembersAndTypes);
  PutI32(out_, 1);
  PutString(out_, types::kDictionary);
  PutI32(out_, has_pairs ? 4 : 3);
  PutString(out_, "Version");
  PutString(out_, "Comparer");
  PutString(out_, "HashSize");
  if (has_pairs) PutString(out_, "KeyValuePairs");
  // One kind byte per member comes first, then the extra type details in the same member order.
  // Both runs must follow the names above, with the fourth entry present in all of them or in
  // none.
  PutU8(out_, static_cast<uint8_t>(nrbf::BinaryType::Primitive));
  PutU8(out_, static_cast<uint8_t>(nrbf::BinaryType::SystemClass));
  PutU8(out_, static_cast<uint8_t>(nrbf::BinaryType::Primitive));
  if (has_pairs) PutU8(out_, static_cast<uint8_t>(nrbf::BinaryType::SystemClass));
  PutU8(out_, static_cast<uint8_t>(PrimitiveType::Int32));
  PutString(out_, types::kComparer);
  PutU8(out_, static_cast<uint8_t>(PrimitiveType::Int32));
  if (has_pairs) PutString(out_, types::kPairArray);

  PutI32(out_, static_cast<int32_t>(entry_count));  // Version: one change per add
  // Points ahead to the comparer, which is written as object 2 right after the dictionary.
  PutU8(out_, RecordType::MemberReference);
  PutI32(out_, 2);
  PutI32(out_, HashSizeFor(entry_count));
  if (has_pairs) {
    PutU8(out_, RecordType::MemberReference);
    PutI32(out_, 3);
  }

  PutU8(out_, RecordType::SystemClassWithMembersAndTypes);
  PutI32(out_, 2);
  PutString(out_, types::kComparer);
  PutI32(out_, 0);

  // The array head ends with its element type, so the stream now stands where the first pair
  // belongs.
  if (has_pairs) {
    PutU8(out_, RecordType::BinaryArray);
    PutI32(out_, 3);
    PutU8(out_, static_cast<uint8_t>(nrbf::BinaryArrayType::Single));
    PutI32(out_, 1);  // rank
    PutI32(out_, static_cast<int32_t>(entry_count));
    PutU8(out_, static_cast<uint8_t>(nrbf::BinaryType::SystemClass));
    PutString(out_, types::kPair);
  }
}

// With `share`, a repeated text becomes a reference to its first copy. Adding (a, x) and (b, x)
// gives pair -4, key 5, value 6, then pair -7, key 8 and a reference to 6. Keys are written
// unshared and never enter the map, so a value equal to an earlier key is still written out.
inline void Encoder::WriteString(std::string_view text, bool share) {
  if (share) {
    // Stores the id that the string record below is about to take, so next_id_ must not move in
    // between.
    auto [it, added] = shared_.try_emplace(text, next_id_);
    if (!added) {
      PutU8(out_, RecordType::MemberReference);
      PutI32(out_, it->second);
      return;
    }
  }
  PutU8(out_, RecordType::BinaryObjectString);
  PutI32(out_, next_id_++);
  PutString(out_, text);
}

// Turns the owning value into a view and forwards it. For a string the view points into `value`
// itself, which therefore has to outlive the later Adds.
inline void Encoder::Add(std::string_view key, const StreamPrefsValue& value) {
  switch (value.index()) {
    case 0: return Add(key, StreamPrefsValueView(std::string_view(std::get<0>(value))));
    case 1: return Add(key, StreamPrefsValueView(std::get<1>(value)));
    default: return Add(key, StreamPrefsValueView(std::get<2>(value)));
  }
}

inline void Encoder::Add(std::string_view key, const StreamPrefsValueView& value) {
  // Checked before anything is written, so a refused entry leaves the buffer as it was.
  if (added_ >= expected_) throw std::logic_error("reference encoder: more entries than declared");
  // Pairs are value types: the platform gives them negative ids.
  const int32_t pair_id = -next_id_++;
  // The first pair spells out the class with its member names and types; the rest refer back to it
  // by id.
  if (added_ == 0) {
    PutU8(out_, RecordType::SystemClassWithMembersAndTypes);
    PutI32(out_, pair_id);
    PutString(out_, types::kPair);
    PutI32(out_, 2);
    PutString(out_, "key");
    PutString(out_, "value");
    PutU8(out_, static_cast<uint8_t>(nrbf::BinaryType::String));
    PutU8(out_, static_cast<uint8_t>(nrbf::BinaryType::Object));
    first_pair_id_ = pair_id;
  } else {
    PutU8(out_, RecordType::ClassWithId);
    PutI32(out_, pair_id);
    PutI32(out_, first_pair_id_);
  }
  ++added_;
  WriteString(key, false);
  if (const auto* text = std::get_if<std::string_view>(&value)) {
    WriteString(*text, true);
  } else if (const auto* number = std::get_if<int32_t>(&value)) {
    // Numbers are written in place with a type byte and take no object id.
    PutU8(out_, RecordType::MemberPrimitiveTyped);
    PutU8(out_, static_cast<uint8_t>(PrimitiveType::Int32));
    PutI32(out_, *number);
  } else {
    float f = std::get<float>(value);
    uint32_t bits;
    // Copies the float's bit pattern, so the value is stored without conversion.
    std::memcpy(&bits, &f, sizeof bits);
    PutU8(out_, RecordType::MemberPrimitiveTyped);
    PutU8(out_, static_cast<uint8_t>(PrimitiveType::Single));
    PutI32(out_, static_cast<int32_t>(bits));
  }
}

inline std::string Encoder::Finish() {
  // Add already stops an excess, so a mismatch here means entries are missing.
  if (added_ != expected_) throw std::logic_error("reference encoder: fewer entries than declared");
  PutU8(out_, RecordType::MessageEnd);
  // The buffer is moved out, so an encoder is good for one stream.
  return std::move(out_);
}

}  // namespace vorn::reference_encoder
