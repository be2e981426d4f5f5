#pragma once
// A strict, bounded reader of MS-NRBF streams: classes with and without type
// information, system classes, strings, boxed primitives, references, null
// records and arrays. It builds a flat graph and checks every reference;
// what the graph means is for the caller to decide.
//
// Every length and count is checked against the bytes still unread, and
// values are stored as they arrive, never ahead of a declared count, so a
// damaged or hostile stream costs at most about 40 times its own size (it
// can hold a 16-byte value per byte). Errors are nrbf::FormatError with the
// byte offset.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/nrbf_format.h"
#include "core/nrbf_id_map.h"

namespace vorn::nrbf {

// One class member or array element. A stream can hold one per byte, so
// it is kept to 16 bytes.
struct Value {
  enum class Kind : uint8_t { Null, Primitive, Object };
  // Primitive: the raw little-endian value (0 for Decimal); Object: the
  // object's id (inline or referenced).
  uint64_t bits = 0;
  uint32_t offset = 0;  // where the value starts in the stream
  Kind kind = Kind::Null;
  PrimitiveType type = PrimitiveType::Null;  // Primitive only
  bool boxed = false;  // a member-primitive-typed record rather than a raw value

  static Value ObjectAt(int32_t id, uint32_t offset) {
    Value value;
    value.bits = static_cast<uint32_t>(id);
    value.offset = offset;
    value.kind = Kind::Object;
    return value;
  }

  bool is_null() const { return kind == Kind::Null; }
  bool is(PrimitiveType t) const { return kind == Kind::Primitive && type == t; }
  int32_t id() const { return AsInt32(); }
  int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
  float AsSingle() const;
};
static_assert(sizeof(Value) == 16);

struct ClassInfo {
  std::string_view name;
  std::vector<std::string_view> member_names;
  bool has_types = false;
  std::vector<BinaryType> member_types;                // when has_types
  std::vector<PrimitiveType> member_primitive_types;  // for Primitive members
};

struct Object {
  enum class Kind : uint8_t { String, Class, Array };
  Kind kind = Kind::String;
  int32_t id = 0;
  uint32_t offset = 0;
  std::string_view text;     // String
  uint32_t class_index = 0;  // Class
  uint32_t first = 0;        // Class members / Array elements in the value list
  uint32_t count = 0;
  int32_t rank = 1;  // Array
};

class Graph {
 public:
  int32_t root_id() const { return root_id_; }
  // Null when no object has that id.
  const Object* Find(int32_t id) const;
  const ClassInfo& ClassOf(const Object& object) const { return classes_[object.class_index]; }
  const ClassInfo& ClassAt(uint32_t class_index) const { return classes_[class_index]; }
  std::span<const Value> Values(const Object& object) const {
    return std::span(values_).subspan(object.first, object.count);
  }
  // A class's member by name; null when the class has none of that name.
  const Value* Member(const Object& object, std::string_view name) const;
  size_t object_count() const { return objects_.size(); }

 private:
  friend class Reader;
  int32_t root_id_ = 0;
  std::vector<Object> objects_;
  IdMap index_;  // object id -> objects_
  std::vector<ClassInfo> classes_;
  IdMap class_by_id_;  // id of the defining record -> classes_
  std::vector<Value> values_;
};

// Reads one whole stream, up to and including its message end. `bytes`
// must outlive the graph: strings point into it.
Graph Read(std::string_view bytes);

}  // namespace vorn::nrbf
