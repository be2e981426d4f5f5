#include "core/stream_prefs_exact_layout.h"

#include <bit>
#include <cstdint>

#include "core/nrbf_cursor.h"
#include "core/nrbf_format.h"
#include "core/stream_prefs_type_names.h"

namespace vorn {
namespace {

using nrbf::BinaryArrayType;
using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;
namespace types = stream_prefs_types;

// Thrown where the stream leaves the layout; never leaves this file.
struct Deviation {};

// The least a pair takes: a class-with-id record, a key string record of
// an empty text and a null value.
constexpr size_t kMinPairBytes = 9 + 6 + 1;
// Ids 1 to 3 are the dictionary, the comparer and the pair array.
constexpr int32_t kFirstPairId = 4;

class ExactLayoutReader : private nrbf::Cursor {
 public:
  explicit ExactLayoutReader(std::string_view bytes) : Cursor(bytes) {}

  std::vector<StreamPrefsEntryView> Run() {
    Header();
    const int32_t count = PairArray();
    std::vector<StreamPrefsEntryView> entries;
    entries.reserve(static_cast<size_t>(count));
    texts_.reserve(3 * static_cast<size_t>(count) + kFirstPairId);
    texts_.resize(kFirstPairId);
    int32_t pair_class = 0;
    for (int32_t i = 0; i < count; ++i) {
      StreamPrefsEntryView& entry = entries.emplace_back();
      entry.offset = static_cast<uint32_t>(pos());
      const int32_t pair_id = -NextId();
      if (i == 0) {
        pair_class = pair_id;
        PairClass(pair_id);
      } else {
        Byte(RecordType::ClassWithId);
        Int(pair_id);
        Int(pair_class);
      }
      Byte(RecordType::BinaryObjectString);
      entry.key = NewString();
      entry.value = Value();
    }
    Byte(RecordType::MessageEnd);
    return entries;
  }

 private:
  static void Expect(bool holds) {
    if (!holds) [[unlikely]]
      throw Deviation{};
  }
  void Byte(uint8_t value) { Expect(U8("record") == value); }
  void Byte(RecordType type) { Byte(static_cast<uint8_t>(type)); }
  void Byte(BinaryType type) { Byte(static_cast<uint8_t>(type)); }
  void Byte(PrimitiveType type) { Byte(static_cast<uint8_t>(type)); }
  void Int(int32_t value) { Expect(I32("value") == value); }
  void Text(std::string_view text) { Expect(LengthPrefixedString("name") == text); }

  int32_t NextId() {
    texts_.emplace_back();  // a pair's or a string's slot, in writing order
    return next_id_++;
  }

  void Header() {
    Byte(RecordType::SerializedStreamHeader);
    Int(1);   // root id
    Int(-1);  // header id
    Int(1);   // major version
    Int(0);   // minor version
    Byte(RecordType::SystemClassWithMembersAndTypes);
    Int(1);
    Text(types::kDictionary);
    Int(4);
    for (std::string_view name : {"Version", "Comparer", "HashSize", "KeyValuePairs"}) Text(name);
    for (BinaryType type : {BinaryType::Primitive, BinaryType::SystemClass, BinaryType::Primitive,
                            BinaryType::SystemClass})
      Byte(type);
    Byte(PrimitiveType::Int32);
    Text(types::kComparer);
    Byte(PrimitiveType::Int32);
    Text(types::kPairArray);
    I32("Version");
    Byte(RecordType::MemberReference);
    Int(2);
    I32("HashSize");
    Byte(RecordType::MemberReference);
    Int(3);
    Byte(RecordType::SystemClassWithMembersAndTypes);
    Int(2);
    Text(types::kComparer);
    Int(0);
  }

  // The pair array's record; its length, bounded by the bytes left.
  int32_t PairArray() {
    Byte(RecordType::BinaryArray);
    Int(3);
    Byte(static_cast<uint8_t>(BinaryArrayType::Single));
    Int(1);  // rank
    const int32_t count = Count("array length", kMinPairBytes);
    Byte(BinaryType::SystemClass);
    Text(types::kPair);
    return count;
  }

  void PairClass(int32_t id) {
    Byte(RecordType::SystemClassWithMembersAndTypes);
    Int(id);
    Text(types::kPair);
    Int(2);
    Text("key");
    Text("value");
    Byte(BinaryType::String);
    Byte(BinaryType::Object);
  }

  // A string record's id and text, after its record type.
  std::string_view NewString() {
    const int32_t id = NextId();
    Int(id);
    const std::string_view text = LengthPrefixedString("string");
    texts_[static_cast<size_t>(id)] = text;
    return text;
  }

  StreamPrefsValueView Value() {
    switch (static_cast<RecordType>(U8("record"))) {
      case RecordType::BinaryObjectString: return NewString();
      case RecordType::MemberReference: {
        // Only to a string written before: anything else is for the graph.
        const int32_t id = I32("reference id");
        Expect(id >= kFirstPairId && id < next_id_);
        const std::string_view text = texts_[static_cast<size_t>(id)];
        Expect(text.data() != nullptr);
        return text;
      }
      case RecordType::MemberPrimitiveTyped: {
        const uint8_t type = U8("primitive type");
        const int32_t bits = I32("value");
        if (type == static_cast<uint8_t>(PrimitiveType::Int32)) return bits;
        Expect(type == static_cast<uint8_t>(PrimitiveType::Single));
        return std::bit_cast<float>(bits);
      }
      case RecordType::ObjectNull: return std::string_view();
      default: throw Deviation{};
    }
  }

  int32_t next_id_ = kFirstPairId;
  // Texts by object id; a pair's slot holds no text (a null view).
  std::vector<std::string_view> texts_;
};

}  // namespace

std::optional<std::vector<StreamPrefsEntryView>> DecodeExactLayout(std::string_view bytes) {
  try {
    return ExactLayoutReader(bytes).Run();
  } catch (const Deviation&) {
  } catch (const nrbf::FormatError&) {
  }
  return std::nullopt;
}

}  // namespace vorn
