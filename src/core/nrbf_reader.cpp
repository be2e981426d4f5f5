#include "core/nrbf_reader.h"

#include <cstring>
#include <limits>
#include <string>

namespace vorn::nrbf {
namespace {

// Inline objects nest through the call stack; a crafted stream must not be
// able to exhaust it.
constexpr int kMaxDepth = 64;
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
  return "unknown record type " + std::to_string(code);
}

// Bytes a raw value of `type` takes at least (Char and Decimal vary).
size_t MinPrimitiveSize(PrimitiveType type) {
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
  for (size_t i = 0; i < info.member_names.size(); ++i)
    if (info.member_names[i] == name) return &values_[object.first + i];
  return nullptr;
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  Graph Run() {
    if (bytes_.size() > std::numeric_limits<uint32_t>::max()) Fail("stream too large");
    ReadHeader();
    // Roughly one object and one value per 32 bytes of a preferences file.
    graph_.objects_.reserve(bytes_.size() / 32);
    graph_.values_.reserve(bytes_.size() / 32);
    for (;;) {
      size_t at = pos_;
      uint8_t code = U8("record type");
      auto type = static_cast<RecordType>(code);
      if (type == RecordType::MessageEnd) break;
      if (type == RecordType::BinaryLibrary) {
        ReadLibrary();
      } else if (IsObjectRecord(type)) {
        ReadObjectRecord(type, at, 0);
      } else {
        FailAt(at, "unexpected " + RecordName(code) + " record at top level");
      }
    }
    // Bytes after the message end are not part of the stream; the
    // platform's reader ignores them too.
    CheckReferences();
    if (!graph_.Find(graph_.root_id_))
      FailAt(root_offset_, "root object " + std::to_string(graph_.root_id_) + " is missing");
    return std::move(graph_);
  }

 private:
  size_t left() const { return bytes_.size() - pos_; }

  [[noreturn]] void FailAt(size_t at, const std::string& what) const { throw FormatError(at, what); }
  [[noreturn]] void Fail(const std::string& what) const { FailAt(pos_, what); }

  void Need(size_t n, const char* what) const {
    if (n > left()) [[unlikely]]
      FailTruncated(n, what);
  }
  [[noreturn]] void FailTruncated(size_t n, const char* what) const {
    Fail(std::string("truncated ") + what + ": needs " + std::to_string(n) + " bytes, " +
         std::to_string(left()) + " left");
  }

  uint8_t U8(const char* what) {
    Need(1, what);
    return static_cast<uint8_t>(bytes_[pos_++]);
  }

  uint64_t Raw(size_t n, const char* what) {
    Need(n, what);
    uint64_t value = 0;
    for (size_t i = 0; i < n; ++i)
      value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += n;
    return value;
  }

  // The hot path of every record: ids, counts and lengths.
  int32_t I32(const char* what) {
    Need(4, what);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + pos_);
    pos_ += 4;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
  }

  // A non-negative count of things that each take at least `unit` bytes.
  int32_t Count(const char* what, size_t unit = 1) {
    size_t at = pos_;
    int32_t n = I32(what);
    if (n < 0) FailAt(at, std::string("negative ") + what + " " + std::to_string(n));
    if (static_cast<uint64_t>(n) * unit > left())
      FailAt(at, std::string(what) + " " + std::to_string(n) + " exceeds the " +
                     std::to_string(left()) + " bytes left");
    return n;
  }

  std::string_view LengthPrefixedString(const char* what) {
    size_t at = pos_;
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      if (shift > 28) FailAt(at, std::string("bad length prefix of ") + what);
      uint8_t b = U8(what);
      if (shift == 28 && b > 0x07) FailAt(at, std::string("length of ") + what + " over 2^31");
      length |= static_cast<uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    if (length > left())
      FailAt(at, std::string(what) + " length " + std::to_string(length) + " exceeds the " +
                     std::to_string(left()) + " bytes left");
    std::string_view text = bytes_.substr(pos_, length);
    pos_ += length;
    return text;
  }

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

  void ReadHeader() {
    size_t at = pos_;
    if (U8("stream header") != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
      FailAt(at, "not a serialisation stream (no stream header)");
    root_offset_ = pos_;
    graph_.root_id_ = I32("root id");
    I32("header id");
    size_t version_at = pos_;
    int32_t major = I32("major version");
    int32_t minor = I32("minor version");
    if (major != 1 || minor != 0)
      FailAt(version_at, "unsupported format version " + std::to_string(major) + "." +
                             std::to_string(minor));
  }

  void ReadLibrary() {
    I32("library id");
    LengthPrefixedString("library name");
  }

  PrimitiveType ReadPrimitiveType() {
    size_t at = pos_;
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
      default: FailAt(at, "unknown primitive type " + std::to_string(code));
    }
  }

  Value ReadRawPrimitive(PrimitiveType type) {
    Value value;
    value.kind = Value::Kind::Primitive;
    value.type = type;
    value.offset = static_cast<uint32_t>(pos_);
    switch (type) {
      case PrimitiveType::Decimal: LengthPrefixedString("decimal"); break;
      case PrimitiveType::Char: {
        uint8_t lead = static_cast<uint8_t>(left() ? bytes_[pos_] : 0);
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
    size_t at = pos_;
    uint8_t code = U8("member type");
    if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray))
      FailAt(at, "unknown member type " + std::to_string(code));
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

  // The new object, filled in by the caller before it reads further.
  Object& AddObject(Object::Kind kind, int32_t id, size_t at) {
    if (id == 0) FailAt(at, "object id 0");
    if (!graph_.index_.Insert(id, static_cast<uint32_t>(graph_.objects_.size())))
      FailAt(at, "object id " + std::to_string(id) + " defined twice");
    Object& object = graph_.objects_.emplace_back();
    object.kind = kind;
    object.id = id;
    object.offset = static_cast<uint32_t>(at);
    return object;
  }

  // Reserves `count` value slots; each value takes at least one byte.
  uint32_t ReserveValues(uint32_t count, size_t at) {
    if (count > left())
      FailAt(at, std::to_string(count) + " values exceed the " + std::to_string(left()) +
                     " bytes left");
    auto first = static_cast<uint32_t>(graph_.values_.size());
    graph_.values_.resize(graph_.values_.size() + count);
    return first;
  }

  // Reads the record that starts at `at`, whose type byte was just read,
  // and returns the id of the object it defines.
  int32_t ReadObjectRecord(RecordType type, size_t at, int depth) {
    if (depth > kMaxDepth) FailAt(at, "objects nested too deeply");
    switch (type) {
      case RecordType::BinaryObjectString: {
        int32_t id = I32("object id");
        std::string_view text = LengthPrefixedString("string");
        AddObject(Object::Kind::String, id, at).text = text;
        return id;
      }
      case RecordType::ClassWithId: {
        int32_t id = I32("object id");
        size_t meta_at = pos_;
        int32_t metadata_id = I32("metadata id");
        const uint32_t* class_index = graph_.class_by_id_.Find(metadata_id);
        if (!class_index)
          FailAt(meta_at, "class-with-id refers to unknown class metadata " +
                              std::to_string(metadata_id));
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
        int32_t count = Count("member count");
        info.member_names.reserve(count);
        for (int32_t i = 0; i < count; ++i)
          info.member_names.push_back(LengthPrefixedString("member name"));
        if (with_types) {
          info.has_types = true;
          info.member_types.reserve(count);
          for (int32_t i = 0; i < count; ++i) info.member_types.push_back(ReadBinaryType());
          info.member_primitive_types.resize(count, PrimitiveType::Null);
          for (int32_t i = 0; i < count; ++i)
            info.member_primitive_types[i] = ReadAdditionalInfo(info.member_types[i]);
        }
        if (with_library) I32("library id");
        auto class_index = static_cast<uint32_t>(graph_.classes_.size());
        graph_.classes_.push_back(std::move(info));
        graph_.class_by_id_.Insert(id, class_index);
        ReadClassObject(id, class_index, at, depth);
        return id;
      }
      case RecordType::BinaryArray: return ReadBinaryArray(at, depth);
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        int32_t id = I32("object id");
        auto count = static_cast<uint32_t>(Count("array length"));
        uint32_t first = ReserveValues(count, at);
        Object& object = AddObject(Object::Kind::Array, id, at);
        object.first = first;
        object.count = count;
        ReadElements(first, count, depth);
        return id;
      }
      case RecordType::ArraySinglePrimitive: {
        int32_t id = I32("object id");
        size_t length_at = pos_;
        int32_t length = I32("array length");
        PrimitiveType element = ReadPrimitiveType();
        if (length < 0 || static_cast<uint64_t>(length) * MinPrimitiveSize(element) > left())
          FailAt(length_at, "array length " + std::to_string(length) + " exceeds the bytes left");
        auto count = static_cast<uint32_t>(length);
        uint32_t first = ReserveValues(count, at);
        Object& object = AddObject(Object::Kind::Array, id, at);
        object.first = first;
        object.count = count;
        for (uint32_t i = 0; i < count; ++i) graph_.values_[first + i] = ReadRawPrimitive(element);
        return id;
      }
      default: FailAt(at, "unexpected " + RecordName(static_cast<uint8_t>(type)) + " record");
    }
  }

  void ReadClassObject(int32_t id, uint32_t class_index, size_t at, int depth) {
    auto count = static_cast<uint32_t>(graph_.classes_[class_index].member_names.size());
    uint32_t first = ReserveValues(count, at);
    Object& object = AddObject(Object::Kind::Class, id, at);
    object.class_index = class_index;
    object.first = first;
    object.count = count;
    for (uint32_t i = 0; i < count; ++i) {
      // classes_ may grow while a member is read: look the types up each time.
      const ClassInfo& info = graph_.classes_[class_index];
      Value value = info.has_types && info.member_types[i] == BinaryType::Primitive
                        ? ReadRawPrimitive(info.member_primitive_types[i])
                        : ReadValueRecord(depth, nullptr);
      graph_.values_[first + i] = value;
    }
  }

  int32_t ReadBinaryArray(size_t at, int depth) {
    const int32_t id = I32("object id");
    size_t kind_at = pos_;
    uint8_t kind = U8("array kind");
    if (kind > static_cast<uint8_t>(BinaryArrayType::RectangularOffset))
      FailAt(kind_at, "unknown array kind " + std::to_string(kind));
    size_t rank_at = pos_;
    int32_t rank = I32("array rank");
    if (rank < 1 || rank > kMaxRank) FailAt(rank_at, "bad array rank " + std::to_string(rank));
    uint64_t total = 1;
    for (int32_t i = 0; i < rank; ++i) {
      total *= static_cast<uint64_t>(Count("array length"));
      if (total > left()) FailAt(rank_at, "array size exceeds the bytes left");
    }
    auto array_kind = static_cast<BinaryArrayType>(kind);
    if (array_kind == BinaryArrayType::SingleOffset ||
        array_kind == BinaryArrayType::JaggedOffset ||
        array_kind == BinaryArrayType::RectangularOffset) {
      for (int32_t i = 0; i < rank; ++i) I32("lower bound");
    }
    BinaryType element_type = ReadBinaryType();
    PrimitiveType element_primitive = ReadAdditionalInfo(element_type);
    if (element_type == BinaryType::Primitive &&
        total * MinPrimitiveSize(element_primitive) > left())
      FailAt(rank_at, "array size exceeds the bytes left");
    const auto count = static_cast<uint32_t>(total);
    const uint32_t first = ReserveValues(count, at);
    Object& object = AddObject(Object::Kind::Array, id, at);
    object.first = first;
    object.count = count;
    object.rank = rank;
    if (element_type == BinaryType::Primitive) {
      for (uint32_t i = 0; i < count; ++i)
        graph_.values_[first + i] = ReadRawPrimitive(element_primitive);
    } else {
      ReadElements(first, count, depth);
    }
    return id;
  }

  void ReadElements(uint32_t first, uint32_t count, int depth) {
    uint32_t i = 0;
    while (i < count) {
      size_t at = pos_;
      uint32_t nulls = 0;
      Value value = ReadValueRecord(depth, &nulls);
      if (nulls > 0) {
        if (nulls > count - i)
          FailAt(at, "run of " + std::to_string(nulls) + " nulls overruns the array");
        i += nulls;  // the slots start out null
      } else {
        graph_.values_[first + i++] = value;
      }
    }
  }

  // A member or element written as a record. `nulls` is set for a run of
  // nulls, which only arrays may hold.
  Value ReadValueRecord(int depth, uint32_t* nulls) {
    for (;;) {
      size_t at = pos_;
      uint8_t code = U8("record type");
      auto type = static_cast<RecordType>(code);
      Value value;
      value.offset = static_cast<uint32_t>(at);
      if (IsObjectRecord(type)) {
        value.kind = Value::Kind::Object;
        value.id = ReadObjectRecord(type, at, depth + 1);
        return value;
      }
      switch (type) {
        case RecordType::BinaryLibrary: ReadLibrary(); continue;  // precedes its class
        case RecordType::MemberPrimitiveTyped: {
          PrimitiveType primitive = ReadPrimitiveType();
          value = ReadRawPrimitive(primitive);
          value.boxed = true;
          value.offset = static_cast<uint32_t>(at);
          return value;
        }
        case RecordType::MemberReference:
          value.kind = Value::Kind::Object;
          value.id = I32("reference id");
          return value;
        case RecordType::ObjectNull: return value;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          if (!nulls) FailAt(at, "run of nulls outside an array");
          uint32_t n = type == RecordType::ObjectNullMultiple256
                           ? U8("null count")
                           : static_cast<uint32_t>(I32("null count"));
          if (n == 0 || n > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
            FailAt(at, "bad null count");
          *nulls = n;
          return value;
        }
        default: FailAt(at, "unexpected " + RecordName(code) + " record");
      }
    }
  }

  void CheckReferences() const {
    for (const Value& value : graph_.values_) {
      if (value.kind == Value::Kind::Object && !graph_.index_.Find(value.id))
        FailAt(value.offset, "reference to missing object " + std::to_string(value.id));
    }
  }

  std::string_view bytes_;
  size_t pos_ = 0;
  size_t root_offset_ = 0;
  Graph graph_;
};

Graph Read(std::string_view bytes) { return Reader(bytes).Run(); }

}  // namespace vorn::nrbf
