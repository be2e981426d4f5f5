/*
 * Parses an MS-NRBF stream into a Graph whose objects, class layouts and values lie in flat
 * vectors, linked by index and object id. Run reads the header and then records up to the message
 * end; ReadObjectRecord and ReadValueRecord call each other for objects written inline. Values
 * gather on one shared stack, `pending_`, and are moved to the graph as one block when their
 * object is complete. References are checked only after the last record, because a reference may
 * precede the object it names.
 */
#include "core/nrbf_reader.h"

#include <cstring>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "core/nrbf_cursor.h"

namespace vorn::nrbf {
namespace {

// Inline objects nest through the call stack; a crafted stream must not be
// able to exhaust it.
constexpr int kMaxDepth = 64;
// .NET arrays have no more than 32 dimensions; a larger rank is refused before any of its lengths
// is read.
constexpr int32_t kMaxRank = 32;

std::string RecordName(uint8_t code) {
  switch (static_cast<RecordType>(code)) {
    case RecordType::SerializedStreamHeader: return "stream header";
    case RecordType::ClassWithId: return "class-with-id";
    case RecordType::SystemClassWithMembers: return "system-class-with-members";
    case RecordType::ClassWithMembers: return "class-with-members";
    case RecordType::SystemClassWithMembersAndTypes: return "system-class-with-members-and-types";
    case RecordType::ClassWithMembersAndTypes: return "class-with-members-and-types";
    case RecordType::BinaryObjectString: return "object string";
    case RecordType::BinaryArray: return "binary array";
    case RecordType::MemberPrimitiveTyped: return "member-primitive-typed";
    case RecordType::MemberReference: return "member reference";
    case RecordType::ObjectNull: return "object null";
    case RecordType::MessageEnd: return "message end";
    case RecordType::BinaryLibrary: return "library";
    case RecordType::ObjectNullMultiple256: return "null-multiple-256";
    case RecordType::ObjectNullMultiple: return "null-multiple";
    case RecordType::ArraySinglePrimitive: return "single-primitive array";
    case RecordType::ArraySingleObject: return "single-object array";
    case RecordType::ArraySingleString: return "single-string array";
    case RecordType::MethodCall: return "method call";
    case RecordType::MethodReturn: return "method return";
  }
  // Reached by codes without an enumerator: the parameter is the raw byte from the stream, so 18
  // gives "unknown record type 18".
  return fmt::format("unknown record type {}", code);
}

// Bytes a raw value of `type` takes at least (Char and Decimal vary).
size_t MinPrimitiveSize(PrimitiveType type) {
  // For the fixed-width types this is also the exact size, and ReadRawPrimitive reads that many
  // bytes. A decimal is a length-prefixed text, so one byte is its prefix alone.
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
    case PrimitiveType::Char:
    case PrimitiveType::Decimal: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    default: return 8;
  }
}

}  // namespace

float Value::AsSingle() const {
  // The low 32 bits are copied as a bit pattern, not converted as a number: 0x3F800000 gives 1.0f.
  uint32_t raw = static_cast<uint32_t>(bits);
  float value;
  std::memcpy(&value, &raw, sizeof value);
  return value;
}

const Object* Graph::Find(int32_t id) const {
  const uint32_t* index = index_.Find(id);
  return index ? &objects_[*index] : nullptr;
}

const Value* Graph::Member(const Object& object, std::string_view name) const {
  if (object.kind != Object::Kind::Class) return nullptr;
  const ClassInfo& info = classes_[object.class_index];
  // The value of member i sits at `first + i` because ReadClassObject pushes exactly one value per
  // member, in the order of the names. If a name occurs twice, the first one wins.
  for (size_t i = 0; i < info.member_names.size(); ++i)
    if (info.member_names[i] == name) return &values_[object.first + i];
  return nullptr;
}

// Does the parsing for Read. One instance serves one stream, since Run moves the finished graph
// out of it.
class Reader : private Cursor {
 public:
  explicit Reader(std::string_view bytes) : Cursor(bytes) {}

  Graph Run() {
    // Offsets and indices are stored as uint32_t, so a larger stream would make them wrap.
    if (bytes().size() > std::numeric_limits<uint32_t>::max()) Fail("stream too large");
    root_offset_ = pos() + 1;  // the root id follows the record type
    graph_.root_id_ = StreamHeader();
    // Roughly one object and one value per 32 bytes of a preferences file.
    graph_.objects_.reserve(bytes().size() / 32);
    graph_.values_.reserve(bytes().size() / 32);
    for (;;) {
      size_t at = pos();
      uint8_t code = U8("record type");
      auto type = static_cast<RecordType>(code);
      // The only way out of the loop other than an error. A stream that ends without this record
      // fails as truncated at the next type byte.
      if (type == RecordType::MessageEnd) break;
      if (type == RecordType::BinaryLibrary) {
        ReadLibrary();
      } else if (IsObjectRecord(type)) {
        ReadObjectRecord(type, at, 0);
      } else {
        FailAt(at, fmt::format("unexpected {} record at top level", RecordName(code)));
      }
    }
    // Bytes after the message end are not part of the stream; the
    // platform's reader ignores them too.
    CheckReferences();
    if (!graph_.Find(graph_.root_id_))
      FailAt(root_offset_, fmt::format("root object {} is missing", graph_.root_id_));
    return std::move(graph_);
  }

 private:
  // True for the records that define an object with an id of its own. The remaining ones are
  // libraries, nulls, references, boxed primitives and framing, which the callers handle or
  // refuse.
  static bool IsObjectRecord(RecordType type) {
    switch (type) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: return true;
      default: return false;
    }
  }

  // Read only to get past the record; neither the id nor the name is kept, so later library ids
  // are not matched against it.
  void ReadLibrary() {
    I32("library id");
    LengthPrefixedString("library name");
  }

  PrimitiveType ReadPrimitiveType() {
    size_t at = pos();
    uint8_t code = U8("primitive type");
    switch (static_cast<PrimitiveType>(code)) {
      case PrimitiveType::Boolean:
      case PrimitiveType::Byte:
      case PrimitiveType::Char:
      case PrimitiveType::Decimal:
      case PrimitiveType::Double:
      case PrimitiveType::Int16:
      case PrimitiveType::Int32:
      case PrimitiveType::Int64:
      case PrimitiveType::SByte:
      case PrimitiveType::Single:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime:
      case PrimitiveType::UInt16:
      case PrimitiveType::UInt32:
      case PrimitiveType::UInt64: return static_cast<PrimitiveType>(code);
      // Null and String have enumerators but are refused here too, which leaves Null free to mean
      // "no primitive type" in ReadAdditionalInfo.
      default: FailAt(at, fmt::format("unknown primitive type {}", code));
    }
  }

  // Reads a value that has no record byte before it, as typed members and primitive arrays store
  // them. The bits are zero-extended, not sign-extended: an Int16 of -1 is kept as 0xFFFF.
  Value ReadRawPrimitive(PrimitiveType type) {
    Value value;
    value.kind = Value::Kind::Primitive;
    value.type = type;
    value.offset = static_cast<uint32_t>(pos());
    switch (type) {
      // The text is checked and passed over without being stored in `bits`; the offset set above
      // marks where its length prefix starts.
      case PrimitiveType::Decimal: LengthPrefixedString("decimal"); break;
      case PrimitiveType::Char: {
        // The lead byte tells the length of the UTF-8 sequence: 0x41 is one byte, 0xC3 begins two,
        // 0xE2 three, 0xF0 four, and 0x80 cannot begin one. At the end of the stream Peek gives 0,
        // which counts as one byte, and Raw then reports the truncation. `bits` keeps the encoded
        // bytes and not the code point, so C3 A9 becomes 0xA9C3.
        uint8_t lead = Peek();
        size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                   : (lead >> 3) == 0x1E ? 4 : 0;
        if (n == 0 && left()) Fail("bad UTF-8 character");
        value.bits = Raw(n ? n : 1, "character");
        break;
      }
      default: value.bits = Raw(MinPrimitiveSize(type), "primitive value");
    }
    return value;
  }

  BinaryType ReadBinaryType() {
    size_t at = pos();
    uint8_t code = U8("member type");
    // The codes run from 0 to 7 without gaps, so one upper bound is enough.
    if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray))
      FailAt(at, fmt::format("unknown member type {}", code));
    return static_cast<BinaryType>(code);
  }

  // The additional type information that follows some member types.
  PrimitiveType ReadAdditionalInfo(BinaryType type) {
    switch (type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: return ReadPrimitiveType();
      case BinaryType::SystemClass: LengthPrefixedString("class name"); break;
      case BinaryType::Class:
        LengthPrefixedString("class name");
        I32("library id");
        break;
      default: break;
    }
    return PrimitiveType::Null;
  }

  // Registers the object at once, so a repeated id is caught where it
  // appears; its values are attached by EndValues.
  uint32_t AddObject(Object::Kind kind, int32_t id, size_t at) {
    if (id == 0) FailAt(at, "object id 0");
    // The index is the object's place in `objects_` and stays valid as the vector grows.
    // References into the vector do not, so callers keep the index and look the object up again.
    const auto index = static_cast<uint32_t>(graph_.objects_.size());
    if (!graph_.index_.Insert(id, index))
      FailAt(at, fmt::format("object id {} defined twice", id));
    Object& object = graph_.objects_.emplace_back();
    object.kind = kind;
    object.id = id;
    object.offset = static_cast<uint32_t>(at);
    return index;
  }

  // An object's values are gathered on `pending_` as they arrive (nested
  // objects stack theirs above) and move to the graph when the object ends,
  // so a declared count allocates nothing before its values are read.
  size_t BeginValues() const { return pending_.size(); }

  // Moves everything above `mark` to the graph as the object's values. With a mark of 3 and 5
  // pending values, 2 are moved and the 3 of the enclosing object stay. A nested object ends
  // first, so its block comes before its parent's and each block is contiguous. `mark` has to come
  // from the BeginValues call made for this same object.
  void EndValues(uint32_t object_index, size_t mark) {
    Object& object = graph_.objects_[object_index];
    object.first = static_cast<uint32_t>(graph_.values_.size());
    object.count = static_cast<uint32_t>(pending_.size() - mark);
    Reserve(graph_.values_, pending_.size() - mark);
    graph_.values_.insert(graph_.values_.end(), pending_.begin() + static_cast<ptrdiff_t>(mark),
                          pending_.end());
    pending_.resize(mark);
  }

  // Grows by half rather than doubling: at the moment a vector moves, old
  // and new buffers are both held, and a stream may be mostly values.
  static void Reserve(std::vector<Value>& values, size_t more) {
    if (values.capacity() - values.size() >= more) return;
    // At a full capacity of 100, one more value reserves 150, while 80 more reserve exactly 180.
    values.reserve(std::max(values.size() + more, values.size() + values.size() / 2));
  }

  void Push(const Value& value) {
    Reserve(pending_, 1);
    pending_.push_back(value);
  }

  // Every value but a run of nulls takes at least one byte of the stream;
  // capping the values at the stream's size keeps runs from inflating it.
  void AddNulls(uint32_t count, size_t at) {
    // Example: in a stream of 200 bytes, a five-byte record claiming a million nulls is refused
    // here, before anything is allocated for it.
    if (graph_.values_.size() + pending_.size() + count > bytes().size())
      FailAt(at, fmt::format("run of {} nulls exceeds the stream's size", count));
    Reserve(pending_, count);
    // The added entries are default Values, which is also how a single ObjectNull is represented,
    // except that these get no offset.
    pending_.resize(pending_.size() + count);
  }

  // A declared count of values, each at least one byte; checked before the
  // values are read, none allocated ahead of them.
  void CheckValueCount(uint64_t count, size_t at) const {
    if (count > left())
      FailAt(at, fmt::format("{} values exceed the {} bytes left", count, left()));
  }

  // Reads the record that starts at `at`, whose type byte was just read,
  // and returns the id of the object it defines.
  int32_t ReadObjectRecord(RecordType type, size_t at, int depth) {
    // Top-level objects have depth 0 and each inline object adds one, so 64 levels below the top
    // are read and the next one is refused.
    if (depth > kMaxDepth) FailAt(at, "objects nested too deeply");
    switch (type) {
      case RecordType::BinaryObjectString: {
        int32_t id = I32("object id");
        std::string_view text = LengthPrefixedString("string");
        // AddObject runs before the element is looked up, so the text goes into the vector as it
        // stands after growing.
        graph_.objects_[AddObject(Object::Kind::String, id, at)].text = text;
        return id;
      }
      case RecordType::ClassWithId: {
        int32_t id = I32("object id");
        size_t meta_at = pos();
        int32_t metadata_id = I32("metadata id");
        // The metadata id is the object id of an earlier record that spelled the class out. If
        // object 5 did so, a later record with id 9 and metadata id 5 shares its layout. Only
        // classes already read can be found.
        const uint32_t* class_index = graph_.class_by_id_.Find(metadata_id);
        if (!class_index)
          FailAt(meta_at, fmt::format("class-with-id refers to unknown class metadata {}", metadata_id));
        ReadClassObject(id, *class_index, at, depth);
        return id;
      }
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes: {
        bool with_types = type == RecordType::SystemClassWithMembersAndTypes ||
                          type == RecordType::ClassWithMembersAndTypes;
        bool with_library = type == RecordType::ClassWithMembers ||
                            type == RecordType::ClassWithMembersAndTypes;
        int32_t id = I32("object id");
        ClassInfo info;
        info.name = LengthPrefixedString("class name");
        // Count ensures one byte is left for each name, which also bounds the reservations below.
        int32_t count = Count("member count");
        info.member_names.reserve(count);
        for (int32_t i = 0; i < count; ++i)
          info.member_names.push_back(LengthPrefixedString("member name"));
        if (with_types) {
          info.has_types = true;
          info.member_types.reserve(count);
          // The stream lists the types of all members first and their additional information after
          // that, so the two cannot be read in one loop.
          for (int32_t i = 0; i < count; ++i) info.member_types.push_back(ReadBinaryType());
          info.member_primitive_types.resize(count, PrimitiveType::Null);
          for (int32_t i = 0; i < count; ++i)
            info.member_primitive_types[i] = ReadAdditionalInfo(info.member_types[i]);
        }
        if (with_library) I32("library id");
        auto class_index = static_cast<uint32_t>(graph_.classes_.size());
        graph_.classes_.push_back(std::move(info));
        // Registered before the members are read, because a member may hold an inline object of
        // the same class that refers back to this id, as a linked list node does. A repeated id
        // leaves the map unchanged and is refused by AddObject when the object is registered.
        graph_.class_by_id_.Insert(id, class_index);
        ReadClassObject(id, class_index, at, depth);
        return id;
      }
      case RecordType::BinaryArray: return ReadBinaryArray(at, depth);
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        int32_t id = I32("object id");
        auto count = static_cast<uint32_t>(Count("array length"));
        const uint32_t object = AddObject(Object::Kind::Array, id, at);
        const size_t mark = BeginValues();
        ReadElements(count, depth);
        EndValues(object, mark);
        return id;
      }
      case RecordType::ArraySinglePrimitive: {
        int32_t id = I32("object id");
        size_t length_at = pos();
        // Not read with Count, because the size of an element is known only once the type behind
        // the length has been read. The check then works in 64 bits: 1000 Int32 elements need 4000
        // bytes left.
        int32_t length = I32("array length");
        PrimitiveType element = ReadPrimitiveType();
        if (length < 0 || static_cast<uint64_t>(length) * MinPrimitiveSize(element) > left())
          FailAt(length_at, fmt::format("array length {} exceeds the bytes left", length));
        const uint32_t object = AddObject(Object::Kind::Array, id, at);
        const size_t mark = BeginValues();
        for (int32_t i = 0; i < length; ++i) Push(ReadRawPrimitive(element));
        EndValues(object, mark);
        return id;
      }
      default: FailAt(at, fmt::format("unexpected {} record", RecordName(static_cast<uint8_t>(type))));
    }
  }

  void ReadClassObject(int32_t id, uint32_t class_index, size_t at, int depth) {
    auto count = static_cast<uint32_t>(graph_.classes_[class_index].member_names.size());
    // Needed above all for class-with-id records, which take 9 bytes themselves but may name a
    // layout with thousands of members.
    CheckValueCount(count, at);
    const uint32_t object = AddObject(Object::Kind::Class, id, at);
    graph_.objects_[object].class_index = class_index;
    const size_t mark = BeginValues();
    for (uint32_t i = 0; i < count; ++i) {
      // classes_ may grow while a member is read: look the types up each time.
      const ClassInfo& info = graph_.classes_[class_index];
      // Members typed as primitive are stored raw, the others as records. Without type information
      // every member is a record. Passing nullptr refuses runs of nulls, which would break the
      // rule of one value per member that Graph::Member relies on.
      Value value = info.has_types && info.member_types[i] == BinaryType::Primitive
                        ? ReadRawPrimitive(info.member_primitive_types[i])
                        : ReadValueRecord(depth, nullptr);
      Push(value);
    }
    EndValues(object, mark);
  }

  int32_t ReadBinaryArray(size_t at, int depth) {
    const int32_t id = I32("object id");
    size_t kind_at = pos();
    uint8_t kind = U8("array kind");
    if (kind > static_cast<uint8_t>(BinaryArrayType::RectangularOffset))
      FailAt(kind_at, fmt::format("unknown array kind {}", kind));
    size_t rank_at = pos();
    int32_t rank = I32("array rank");
    if (rank < 1 || rank > kMaxRank) FailAt(rank_at, fmt::format("bad array rank {}", rank));
    uint64_t total = 1;
    for (int32_t i = 0; i < rank; ++i) {
      total *= static_cast<uint64_t>(Count("array length"));
      // Checking after each factor keeps the product from overflowing: the total stays below 2^32
      // and the next length below 2^31. Lengths 3 and 4 give 12 elements, and a length of 0 gives
      // an empty array.
      if (total > left()) FailAt(rank_at, "array size exceeds the bytes left");
    }
    auto array_kind = static_cast<BinaryArrayType>(kind);
    if (array_kind == BinaryArrayType::SingleOffset ||
        array_kind == BinaryArrayType::JaggedOffset ||
        array_kind == BinaryArrayType::RectangularOffset) {
      // Lower bounds are passed over and not kept.
      for (int32_t i = 0; i < rank; ++i) I32("lower bound");
    }
    BinaryType element_type = ReadBinaryType();
    PrimitiveType element_primitive = ReadAdditionalInfo(element_type);
    // The first check allowed one byte per element, but raw elements may be wider: 100 doubles
    // need 800 bytes.
    if (element_type == BinaryType::Primitive &&
        total * MinPrimitiveSize(element_primitive) > left())
      FailAt(rank_at, "array size exceeds the bytes left");
    const auto count = static_cast<uint32_t>(total);
    const uint32_t object = AddObject(Object::Kind::Array, id, at);
    // Only the rank is stored beside the elements, not the single lengths; the elements follow as
    // one flat run in stream order.
    graph_.objects_[object].rank = rank;
    const size_t mark = BeginValues();
    if (element_type == BinaryType::Primitive) {
      for (uint32_t i = 0; i < count; ++i) Push(ReadRawPrimitive(element_primitive));
    } else {
      ReadElements(count, depth);
    }
    EndValues(object, mark);
    return id;
  }

  // Counts elements, not records: for 5 elements written as a string, a run of 3 nulls and a
  // string, `i` goes 1, 4, 5.
  void ReadElements(uint32_t count, int depth) {
    uint32_t i = 0;
    while (i < count) {
      size_t at = pos();
      uint32_t nulls = 0;
      Value value = ReadValueRecord(depth, &nulls);
      if (nulls > 0) {
        // Comparing with what remains avoids the overflow that `i + nulls` could have; `i` is
        // below `count` here, so the difference is at least 1.
        if (nulls > count - i)
          FailAt(at, fmt::format("run of {} nulls overruns the array", nulls));
        AddNulls(nulls, at);
        i += nulls;
      } else {
        Push(value);
        ++i;
      }
    }
  }

  // A member or element written as a record. `nulls` is set for a run of
  // nulls, which only arrays may hold.
  Value ReadValueRecord(int depth, uint32_t* nulls) {
    // Goes round again only after a library record, which yields no value itself.
    for (;;) {
      size_t at = pos();
      uint8_t code = U8("record type");
      auto type = static_cast<RecordType>(code);
      if (IsObjectRecord(type))
        return Value::ObjectAt(ReadObjectRecord(type, at, depth + 1), static_cast<uint32_t>(at));
      Value value;
      value.offset = static_cast<uint32_t>(at);
      switch (type) {
        case RecordType::BinaryLibrary: ReadLibrary(); continue;  // precedes its class
        case RecordType::MemberPrimitiveTyped: {
          // A primitive that carries its own type, marked `boxed` to tell it from a raw one. Its
          // offset is moved back from the raw value to the start of the record.
          PrimitiveType primitive = ReadPrimitiveType();
          value = ReadRawPrimitive(primitive);
          value.boxed = true;
          value.offset = static_cast<uint32_t>(at);
          return value;
        }
        // The target is not looked up here, as it may be defined later. The result has the same
        // form as for an inline object, so users of the graph follow both by id.
        case RecordType::MemberReference:
          return Value::ObjectAt(I32("reference id"), static_cast<uint32_t>(at));
        case RecordType::ObjectNull: return value;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          if (!nulls) FailAt(at, "run of nulls outside an array");
          uint32_t n = type == RecordType::ObjectNullMultiple256
                           ? U8("null count")
                           : static_cast<uint32_t>(I32("null count"));
          // A negative count becomes a large unsigned number, -1 for example 4294967295, so the
          // upper bound catches it as well.
          if (n == 0 || n > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
            FailAt(at, "bad null count");
          *nulls = n;
          return value;
        }
        default: FailAt(at, fmt::format("unexpected {} record", RecordName(code)));
      }
    }
  }

  // Works only once all objects have ended, since values still on `pending_` would be missed. It
  // covers inline objects too, whose ids are found because AddObject registered them.
  void CheckReferences() const {
    for (const Value& value : graph_.values_) {
      if (value.kind == Value::Kind::Object && !graph_.index_.Find(value.id()))
        FailAt(value.offset, fmt::format("reference to missing object {}", value.id()));
    }
  }

  // Kept from the start of Run, so that a missing root, noticed only at the end, is reported at
  // the header field that names it.
  size_t root_offset_ = 0;
  Graph graph_;
  // The values of the objects still being read, innermost last.
  std::vector<Value> pending_;
};

Graph Read(std::string_view bytes) { return Reader(bytes).Run(); }

}  // namespace vorn::nrbf
