#pragma once
// A Lua value held on the C++ side: for argument arrays of mixed types and
// for "all results" of a call. Tables and functions are held by reference
// (shared, so a Value is cheap to copy).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "kiln/object.h"
#include "lbind/refs.h"

namespace lbind {

class Value {
 public:
  enum class Type { Nil, Boolean, Number, String, Table, Function, Object, Other };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(int n) : data_(static_cast<double>(n)) {}
  Value(int64_t n) : data_(static_cast<double>(n)) {}
  Value(double n) : data_(n) {}
  Value(float n) : data_(static_cast<double>(n)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(TableRef t) : data_(std::make_shared<TableRef>(std::move(t))) {}
  Value(FunctionRef f) : data_(std::make_shared<FunctionRef>(std::move(f))) {}
  Value(kiln::Object* o) : data_(kiln::Ref<kiln::Object>(o)) {}
  Value(kiln::Ref<kiln::Object> o) : data_(std::move(o)) {}

  Type type() const;
  bool is_nil() const { return type() == Type::Nil; }
  // Each gives none when the value is of another type.
  const bool* boolean() const { return std::get_if<bool>(&data_); }
  const double* number() const { return std::get_if<double>(&data_); }
  const std::string* string() const { return std::get_if<std::string>(&data_); }
  const TableRef* table() const;
  const FunctionRef* function() const;
  kiln::Object* object() const;

  void Push(lua_State* L) const;
  // Any Lua value; userdata that is not an engine object and threads become
  // Type::Other (pushed back as nil).
  static Value FromStack(lua_State* L, int index);

 private:
  struct Other {};
  std::variant<std::monostate, bool, double, std::string, std::shared_ptr<TableRef>,
               std::shared_ptr<FunctionRef>, kiln::Ref<kiln::Object>, Other>
      data_;
};

}  // namespace lbind
