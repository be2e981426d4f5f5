/*
 * Turns the bytes of a preferences file into entry views, and entries back into such bytes.
 * Reading tries the one-pass exact layout first and otherwise builds the record graph, checking it
 * from the root dictionary down to each pair. Writing has a fixed order: the encoder's constructor
 * writes the header for a declared number of entries, Add appends one pair at a time, and Finish
 * closes the stream. The id counter, the write position and the table of shared texts carry over
 * from one Add to the next, so an encoder serves for a single file.
 */
#include "core/stream_prefs_codec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "core/nrbf_format.h"
#include "core/nrbf_reader.h"
#include "core/nrbf_type_name.h"
#include "core/stream_prefs_exact_layout.h"
#include "core/stream_prefs_type_names.h"
#include "kiln/text.h"

namespace vorn {
namespace {

using nrbf::FormatError;
using nrbf::Graph;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::RecordType;
using nrbf::Value;

namespace types = stream_prefs_types;

// --- reading -----------------------------------------------------------------

const Object& Resolve(const Graph& graph, const Value& value) {
  // Every reference was checked by the reader.
  return *graph.Find(value.id());
}

// DecodeStreamPrefsGraph calls this for the check alone: the member must be there as an integer,
// though no entry depends on its value.
int32_t RequireInt32Member(const Graph& graph, const Object& dictionary, std::string_view name) {
  const Value* value = graph.Member(dictionary, name);
  if (!value) throw FormatError(dictionary.offset, fmt::format("dictionary has no {}", name));
  if (!value->is(PrimitiveType::Int32))
    throw FormatError(value->offset, fmt::format("dictionary member {} is not an integer", name));
  return value->AsInt32();
}

// Turns one array element into an entry, refusing whatever is not a pair of a string key and a
// supported value. It keeps a reference to the graph and must not outlive it; the entries it
// returns hold views into the file's bytes and may.
class PairReader {
 public:
  explicit PairReader(const Graph& graph) : graph_(graph) {}

  StreamPrefsEntryView Read(const Value& element) {
    if (element.kind != Value::Kind::Object)
      throw FormatError(element.offset, "key/value pair expected");
    const Object& pair = Resolve(graph_, element);
    // The kind is tested first because class_index is meaningful only for a class object.
    if (pair.kind != Object::Kind::Class || !IsPairClass(pair.class_index))
      throw FormatError(pair.offset, "key/value pair expected");
    const Value* key = graph_.Member(pair, "key");
    const Value* value = graph_.Member(pair, "value");
    if (!key || !value) throw FormatError(pair.offset, "key/value pair without key or value");

    StreamPrefsEntryView entry;
    entry.offset = pair.offset;
    if (key->kind != Value::Kind::Object) throw FormatError(key->offset, "key is not a string");
    const Object& key_object = Resolve(graph_, *key);
    if (key_object.kind != Object::Kind::String)
      throw FormatError(key->offset, "key is not a string");
    // Set before the value is looked at, so that the errors below can name the key.
    entry.key = key_object.text;

    switch (value->kind) {
      // The variant then holds text, not a missing value. The encoder writes no null records, so
      // such an entry is saved as an empty string.
      case Value::Kind::Null: entry.value = std::string_view(); break;
      case Value::Kind::Object: {
        const Object& text = Resolve(graph_, *value);
        if (text.kind != Object::Kind::String)
          throw FormatError(value->offset,
                            fmt::format("value of {} is not a string, integer or float",
                                        kiln::QuotedName(entry.key)));
        entry.value = text.text;
        break;
      }
      case Value::Kind::Primitive:
        // Only these two primitives are taken. A 64-bit integer or a double is refused with its
        // type number, not narrowed.
        if (value->is(PrimitiveType::Int32)) {
          entry.value = value->AsInt32();
        } else if (value->is(PrimitiveType::Single)) {
          entry.value = value->AsSingle();
        } else {
          throw FormatError(value->offset, fmt::format("value of {} has primitive type {}",
                                                       kiln::QuotedName(entry.key),
                                                       static_cast<int>(value->type)));
        }
        break;
    }
    return entry;
  }

 private:
  // Every pair shares one class record; check its name once.
  bool IsPairClass(uint32_t class_index) {
    // Only the last accepted class is remembered. Pairs under a second class record still pass, at
    // the cost of a name check each time the index changes.
    if (checked_ && class_index == pair_class_) return true;
    const nrbf::ClassInfo& info = graph_.ClassAt(class_index);
    if (nrbf::StripAssemblyNames(info.name) != types::kPairShape) return false;
    checked_ = true;
    pair_class_ = class_index;
    return true;
  }

  const Graph& graph_;
  bool checked_ = false;
  uint32_t pair_class_ = 0;
};

// --- writing -------------------------------------------------------------------

// Writers into room the caller made; each moves `at` past what it wrote.
void PutU8(char*& at, uint8_t v) { *at++ = static_cast<char>(v); }
// These overloads let call sites pass the format's enums without a cast; each writes a single
// byte.
void PutU8(char*& at, RecordType t) { PutU8(at, static_cast<uint8_t>(t)); }
void PutU8(char*& at, nrbf::BinaryType t) { PutU8(at, static_cast<uint8_t>(t)); }
void PutU8(char*& at, PrimitiveType t) { PutU8(at, static_cast<uint8_t>(t)); }
// Shifting puts the low byte first whatever the host's byte order: 258 becomes 02 01 00 00. The
// unsigned copy keeps the shifts well defined for negative ids, and -1 becomes four FF bytes.
void PutI32(char*& at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  at[0] = static_cast<char>(u);
  at[1] = static_cast<char>(u >> 8);
  at[2] = static_cast<char>(u >> 16);
  at[3] = static_cast<char>(u >> 24);
  at += 4;
}
// Writes the byte length in groups of seven bits, lowest first, with the high bit set while more
// follow. A length of 300 leaves 44, written as AC, then 2, written as 02. The loop tests at its
// end so that an empty text still gets its one zero byte.
void PutString(char*& at, std::string_view text) {
  auto length = static_cast<uint32_t>(text.size());
  do {
    const uint8_t b = length & 0x7F;
    length >>= 7;
    PutU8(at, length ? static_cast<uint8_t>(b | 0x80) : b);
  } while (length);
  // An empty view may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at += text.size();
}

// A 32-bit length in groups of seven bits takes at most five bytes.
constexpr size_t kMostLengthPrefix = 5;
// A string record: type, id, length prefix.
constexpr size_t kMostStringHead = 1 + 4 + kMostLengthPrefix;
// The first pair's class record, the largest pair head.
constexpr size_t kMostPairHead =
    1 + 4 + kMostLengthPrefix + types::kPair.size() + 4 + (1 + 3) + (1 + 5) + 2;
// Every later pair refers to that record.
constexpr size_t kLaterPairHead = 1 + 4 + 4;
// A key record head and a value record head (a primitive value, six bytes,
// or a reference, five, fits in it too).
constexpr size_t kMostEntryHeads = 2 * kMostStringHead;
// An upper bound for WriteHeader, which writes without checking room. The comparer's name counts
// twice, as a member's type and as a class name. The 256 covers fixed fields, length prefixes and
// member names, under 140 bytes together; raise it if the header grows past that.
constexpr size_t kMostHeaderBytes = 256 + types::kDictionary.size() + 2 * types::kComparer.size() +
                                    types::kPairArray.size() + types::kPair.size();
// Without the caller's text sizes: what a lazy-download record takes.
constexpr size_t kGuessedTextBytesPerEntry = 160;

// The bucket count the platform's dictionary reaches after `count` adds
// from empty; its reader only needs it to be non-zero, but matching it
// keeps our files byte-identical with the platform's.
bool IsPrime(int64_t n) {
  if (n < 2) return false;
  if (n % 2 == 0) return n == 2;
  // Only odd divisors up to the square root are tried; in 64 bits d * d does not overflow for the
  // sizes that reach this.
  for (int64_t d = 3; d * d <= n; d += 2)
    if (n % d == 0) return false;
  return true;
}

int64_t NextTablePrime(int64_t min) {
  static constexpr std::array<int64_t, 72> kPrimes = {
      3,       7,       11,      17,      23,      29,      37,      47,      59,
      71,      89,      107,     131,     163,     197,     239,     293,     353,
      431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
      2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
      12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
      62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
      324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
      1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
  // The table ascends, so the first entry that fits is the smallest: 6 gives 7, and 14 gives 17.
  for (int64_t p : kPrimes)
    if (p >= min) return p;
  // Past the table the search starts at an odd number and steps by two. A prime one above a
  // multiple of 101 is skipped.
  for (int64_t i = min | 1;; i += 2)
    if (IsPrime(i) && (i - 1) % 101 != 0) return i;
}

// Replays the growth instead of jumping to the nearest prime: from 3 the size goes to 7, 17 and
// 37, each the first prime at or above twice the last. So 3 entries give 3, 4 give 7 and 18 give
// 37.
int32_t HashSizeFor(size_t count) {
  if (count == 0) return 0;
  int64_t size = 3;
  while (size < static_cast<int64_t>(count)) size = NextTablePrime(2 * size);
  return static_cast<int32_t>(size);
}

}  // namespace

std::vector<StreamPrefsEntryView> DecodeStreamPrefs(std::string_view bytes) {
  // An empty list is still a result; only the absence of one leads to the graph reader, whose
  // errors are then the ones the caller sees.
  if (auto entries = DecodeExactLayout(bytes)) return std::move(*entries);
  return DecodeStreamPrefsGraph(bytes);
}

std::vector<StreamPrefsEntryView> DecodeStreamPrefsGraph(std::string_view bytes) {
  Graph graph = nrbf::Read(bytes);
  const Object& root = *graph.Find(graph.root_id());
  if (root.kind != Object::Kind::Class)
    throw FormatError(root.offset, "root object is not a dictionary");
  std::string root_type = nrbf::StripAssemblyNames(graph.ClassOf(root).name);
  // Both sides are compared without assembly names, so a file whose type names carry other
  // assembly details still matches.
  if (root_type != types::kDictionaryShape)
    throw FormatError(root.offset, fmt::format("root object is a {}, not a dictionary of string "
                                               "keys and object values",
                                               kiln::QuotedName(root_type)));
  RequireInt32Member(graph, root, "Version");
  RequireInt32Member(graph, root, "HashSize");
  // Only its presence is checked; the comparer's own type is not looked at.
  if (!graph.Member(root, "Comparer")) throw FormatError(root.offset, "dictionary has no Comparer");

  std::vector<StreamPrefsEntryView> entries;
  const Value* pairs = graph.Member(root, "KeyValuePairs");
  if (!pairs || pairs->is_null()) return entries;  // a dictionary that never held entries
  if (pairs->kind != Value::Kind::Object)
    throw FormatError(pairs->offset, "KeyValuePairs is not an array");
  const Object& array = Resolve(graph, *pairs);
  if (array.kind != Object::Kind::Array || array.rank != 1)
    throw FormatError(pairs->offset, "KeyValuePairs is not a one-dimensional array");

  PairReader reader(graph);
  auto elements = graph.Values(array);
  entries.reserve(elements.size());
  for (const Value& element : elements) entries.push_back(reader.Read(element));
  return entries;
}

StreamPrefsEncoder::StreamPrefsEncoder(size_t entry_count, size_t text_bytes, const SipHashKey& text_seed)
    : expected_(entry_count), shared_(entry_count), text_seed_(text_seed) {
  // Ten entries of unknown size are given 1600 bytes of text. A wrong guess is harmless, because
  // Room grows the buffer.
  if (text_bytes == 0) text_bytes = entry_count * kGuessedTextBytesPerEntry;
  // Beside its text each entry is allowed 9 bytes of pair head and 20 of string heads; the last 1
  // is for the closing record. With true text sizes the buffer is never resized until Finish trims
  // it.
  out_.resize(kMostHeaderBytes + kMostPairHead + entry_count * (kLaterPairHead + kMostEntryHeads) + text_bytes + 1);
  WriteHeader(entry_count);
}

// The pointer is good only until the next call, since growing may move the buffer. It grows to
// double or to what is needed, whichever is more: at 100 bytes with 90 used, a request for 200
// gives 290.
char* StreamPrefsEncoder::Room(size_t bytes) {
  if (out_.size() - used_ < bytes) out_.resize(std::max(out_.size() * 2, used_ + bytes));
  return out_.data() + used_;
}

void StreamPrefsEncoder::WriteHeader(size_t entry_count) {
  char* const begin = Room(kMostHeaderBytes);
  char* at = begin;
  PutU8(at, RecordType::SerializedStreamHeader);
  PutI32(at, 1);   // root id
  PutI32(at, -1);  // header id
  PutI32(at, 1);   // major version
  PutI32(at, 0);   // minor version

  // A dictionary that never held entries has no KeyValuePairs member.
  const bool has_pairs = entry_count > 0;
  // The member count, names, type bytes and values below must agree in number and order, so every
  // step for KeyValuePairs hangs on has_pairs.
  PutU8(at, RecordType::SystemClassWithMembersAndTypes);
  PutI32(at, 1);
  PutString(at, types::kDictionary);
  PutI32(at, has_pairs ? 4 : 3);
  PutString(at, "Version");
  PutString(at, "Comparer");
  PutString(at, "HashSize");
  if (has_pairs) PutString(at, "KeyValuePairs");
  // One type byte per member comes first, then the details in the same order: a primitive code for
  // Version and HashSize, a class name for the other two.
  PutU8(at, nrbf::BinaryType::Primitive);
  PutU8(at, nrbf::BinaryType::SystemClass);
  PutU8(at, nrbf::BinaryType::Primitive);
  if (has_pairs) PutU8(at, nrbf::BinaryType::SystemClass);
  PutU8(at, PrimitiveType::Int32);
  PutString(at, types::kComparer);
  PutU8(at, PrimitiveType::Int32);
  if (has_pairs) PutString(at, types::kPairArray);

  PutI32(at, static_cast<int32_t>(entry_count));  // Version: one change per add
  PutU8(at, RecordType::MemberReference);
  // This points forward to the comparer record written further down, as reference 3 does to the
  // array; their ids must match.
  PutI32(at, 2);
  PutI32(at, HashSizeFor(entry_count));
  if (has_pairs) {
    PutU8(at, RecordType::MemberReference);
    PutI32(at, 3);
  }

  PutU8(at, RecordType::SystemClassWithMembersAndTypes);
  PutI32(at, 2);
  PutString(at, types::kComparer);
  PutI32(at, 0);

  // The array declares its length here and the pairs follow directly as its elements, so exactly
  // entry_count calls of Add must come after.
  if (has_pairs) {
    PutU8(at, RecordType::BinaryArray);
    PutI32(at, 3);
    PutU8(at, static_cast<uint8_t>(nrbf::BinaryArrayType::Single));
    PutI32(at, 1);  // rank
    PutI32(at, static_cast<int32_t>(entry_count));
    PutU8(at, nrbf::BinaryType::SystemClass);
    PutString(at, types::kPair);
  }
  used_ += static_cast<size_t>(at - begin);
}

// Uses up one id per call, for keys as well as for texts written the first time.
void StreamPrefsEncoder::WriteStringRecord(char*& at, std::string_view text) {
  PutU8(at, RecordType::BinaryObjectString);
  PutI32(at, next_id_++);
  PutString(at, text);
}

void StreamPrefsEncoder::WriteValueText(char*& at, std::string_view text, uint64_t hash) {
  // next_id_ is only offered here and is used up by WriteStringRecord below, so nothing may take
  // an id in between. If the first entry's value "x" got id 6, a later "x" becomes a five-byte
  // reference to 6 and takes no id.
  const StreamPrefsSharedTexts::Found found = shared_.FindOrAdd(text, hash, next_id_);
  if (!found.added) {
    PutU8(at, RecordType::MemberReference);
    PutI32(at, found.id);
    return;
  }
  WriteStringRecord(at, text);
}

void StreamPrefsEncoder::Add(std::string_view key, const StreamPrefsValue& value) {
  // Both variants list their types in the same order, so each case passes on the same alternative;
  // text goes on as a view, without a copy.
  switch (value.index()) {
    case 0: return Add(key, StreamPrefsValueView(std::string_view(std::get<0>(value))));
    case 1: return Add(key, StreamPrefsValueView(std::get<1>(value)));
    default: return Add(key, StreamPrefsValueView(std::get<2>(value)));
  }
}

void StreamPrefsEncoder::Add(std::string_view key, const StreamPrefsValueView& value) {
  const auto* text = std::get_if<std::string_view>(&value);
  // The 0 given for a number is never read, as only text reaches the table of shared texts.
  Add(key, value, text ? SipHash13(text_seed_, *text) : 0);
}

void StreamPrefsEncoder::Add(std::string_view key, const StreamPrefsValueView& value, uint64_t text_hash) {
  // The header already holds the declared count, so one entry more would not belong to the array.
  if (added_ >= expected_) throw std::logic_error("StreamPrefsEncoder: more entries than declared");
  const auto* text = std::get_if<std::string_view>(&value);
  // Room for the whole entry is taken once, at its largest, because the Put functions check
  // nothing and a second call could invalidate `at`.
  char* const begin = Room((added_ == 0 ? kMostPairHead : kLaterPairHead) + kMostEntryHeads + key.size() +
                           (text ? text->size() : 0));
  char* at = begin;
  // Pairs are value types: the platform gives them negative ids.
  const int32_t pair_id = -next_id_++;
  // Only the first pair spells out the class and its members; later ones name its id and take 9
  // bytes before their key.
  if (added_ == 0) {
    PutU8(at, RecordType::SystemClassWithMembersAndTypes);
    PutI32(at, pair_id);
    PutString(at, types::kPair);
    PutI32(at, 2);
    PutString(at, "key");
    PutString(at, "value");
    PutU8(at, nrbf::BinaryType::String);
    PutU8(at, nrbf::BinaryType::Object);
    first_pair_id_ = pair_id;
  } else {
    PutU8(at, RecordType::ClassWithId);
    PutI32(at, pair_id);
    PutI32(at, first_pair_id_);
  }
  ++added_;
  // Keys are written in full each time and do not enter the table of shared texts.
  WriteStringRecord(at, key);
  if (text) {
    WriteValueText(at, *text, text_hash);
  } else if (const auto* number = std::get_if<int32_t>(&value)) {
    PutU8(at, RecordType::MemberPrimitiveTyped);
    PutU8(at, PrimitiveType::Int32);
    PutI32(at, *number);
  } else {
    const float f = std::get<float>(value);
    uint32_t bits;
    // Copies the bit pattern unchanged, so 1.0 is written as 00 00 80 3F.
    std::memcpy(&bits, &f, sizeof bits);
    PutU8(at, RecordType::MemberPrimitiveTyped);
    PutU8(at, PrimitiveType::Single);
    PutI32(at, static_cast<int32_t>(bits));
  }
  // Advances by what was written, not by what was reserved, so the next entry follows without a
  // gap.
  used_ += static_cast<size_t>(at - begin);
}

std::string StreamPrefsEncoder::Finish() {
  // With too few pairs the array would end before its declared length and the closing record would
  // stand where a pair is due.
  if (added_ != expected_) throw std::logic_error("StreamPrefsEncoder: fewer entries than declared");
  char* at = Room(1);
  PutU8(at, RecordType::MessageEnd);
  // Cuts off the unused room, leaving the written bytes and the closing one.
  out_.resize(used_ + 1);
  used_ = 0;
  // A member is not moved by a plain return, hence the explicit move. added_ keeps its value, so
  // an Add after this throws.
  return std::move(out_);
}

}  // namespace vorn
