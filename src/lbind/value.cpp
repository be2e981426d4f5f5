#include "lbind/value.h"

#include "lbind/convert.h"
#include "lbind/detail/class_info.h"
#include "lbind/detail/stub.h"

namespace lbind {

Value::Type Value::type() const {
  switch (data_.index()) {
    case 0: return Type::Nil;
    case 1: return Type::Boolean;
    case 2: return Type::Number;
    case 3: return Type::String;
    case 4: return Type::Table;
    case 5: return Type::Function;
    case 6: return Type::Object;
    default: return Type::Other;
  }
}

const TableRef* Value::table() const {
  auto* p = std::get_if<std::shared_ptr<TableRef>>(&data_);
  return p ? p->get() : nullptr;
}

const FunctionRef* Value::function() const {
  auto* p = std::get_if<std::shared_ptr<FunctionRef>>(&data_);
  return p ? p->get() : nullptr;
}

kiln::Object* Value::object() const {
  auto* p = std::get_if<kiln::Ref<kiln::Object>>(&data_);
  return p ? p->get() : nullptr;
}

void Value::Push(lua_State* L) const {
  switch (type()) {
    case Type::Boolean: return lua_pushboolean(L, *boolean());
    case Type::Number: return lua_pushnumber(L, *number());
    case Type::String: return lua_pushlstring(L, string()->data(), string()->size());
    case Type::Table: table()->Push(L); return;
    case Type::Function: function()->Push(L); return;
    case Type::Object: {
      Convert<kiln::Object*>::push(L, object());
      return;
    }
    default: return lua_pushnil(L);
  }
}

Value Value::FromStack(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN: return Value(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER: return Value(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, index, &n);
      return Value(std::string(s, n));
    }
    case LUA_TTABLE: return Value(TableRef::FromStack(L, index));
    case LUA_TFUNCTION: return Value(FunctionRef::FromStack(L, index));
    case LUA_TUSERDATA: {
      if (detail::Box* box = detail::ToBox(L, index); box && box->cls->kind == detail::Kind::Engine) {
        return Value(*static_cast<kiln::Ref<kiln::Object>*>(detail::PayloadOf(box)));
      }
      Value v;
      v.data_ = Other{};
      return v;
    }
    case LUA_TNIL:
    case LUA_TNONE: return Value();
    default: {
      Value v;
      v.data_ = Other{};
      return v;
    }
  }
}

}  // namespace lbind
