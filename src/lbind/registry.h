#pragma once
// Registering C++ functions and classes into Lua.
//
// Functions are passed as template arguments (`Method<&Foo::Bar>("Bar")`) so
// each binding is one plain lua_CFunction stub: no per-call indirection, and
// cheap to compile. Registering the same name again adds an overload; calls
// pick the first overload (in registration order) whose argument count and
// types fit, or fail with "no overload of Foo.Bar takes (string, nil)".
//
// Methods may be member functions, or free functions whose first parameter
// is the class (T&, const T&, T*): extension methods look like members.
// Parameters: anything convert.h converts, Out<T> (an extra result instead
// of an argument), lua_State* (the calling thread, takes no argument).
// Trailing parameters get defaults with Defaults(...).
//
// Every registration is also recorded, with its Lua-facing types, for the
// API listing (api_listing.h).

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "lbind/convert.h"
#include "lbind/detail/stub.h"
#include "lbind/refs.h"

namespace lbind {

class State;

// Values for the trailing parameters when the caller leaves them out.
template <class... D>
struct DefaultArgs {
  std::tuple<D...> values;
};
template <class... D>
DefaultArgs<std::decay_t<D>...> Defaults(D&&... values) {
  return {{std::forward<D>(values)...}};
}

template <class T>
class ClassBuilder;

// A table of functions, classes, enums and nested modules ("vorn").
class Module {
 public:
  Module(State& state, TableRef table, std::string path)
      : state_(&state), table_(std::move(table)), path_(std::move(path)) {}

  // A nested module table, made when missing.
  Module Sub(std::string_view name);
  // A class (or the same class again, to add members later).
  template <class T>
  ClassBuilder<T> Class(std::string_view name);

  template <auto F>
  Module& Function(std::string_view name) {
    detail::AddFunction(*state_, table_, path_, name, detail::EntryOf<F>(nullptr));
    return *this;
  }
  template <auto F, class... D>
  Module& Function(std::string_view name, DefaultArgs<D...> defaults) {
    detail::AddFunction(*state_, table_, path_, name,
                        detail::EntryOf<F>(detail::KeepDefaults(*state_, std::move(defaults.values))));
    return *this;
  }
  // A hand-written function. `results` is what it promises to leave above
  // its arguments (checked in debug builds; kAnyResults to skip the check).
  static constexpr int kAnyResults = -1;
  Module& Raw(std::string_view name, lua_CFunction fn, int results = kAnyResults);

  // A named delegate constructor for scripts: `name(fn)` checks that `fn` is
  // a function and gives it back, so it passes wherever a Delegate<Sig> or
  // std::function<Sig> parameter is expected.
  Module& DelegateType(std::string_view name);

  // Integer constants as a read-only table: Enum("Mode", {{"Sync", 0}, {"Async", 1}}).
  Module& Enum(std::string_view name, std::initializer_list<std::pair<const char*, long long>> values);
  template <class V>
  Module& Set(std::string_view name, const V& value) {
    table_.Set(name, value);
    detail::RecordConstant(*state_, path_, name, &detail::DescribeValueResult<std::decay_t<V>>);
    return *this;
  }

  const TableRef& table() const { return table_; }
  const std::string& path() const { return path_; }
  State& state() const { return *state_; }

 private:
  State* state_;
  TableRef table_;
  std::string path_;
};

// Members of one class. Kind follows the type: kiln::Object subclasses are
// engine objects (weak handles), IsValueType<T> types are values, anything
// else is a shared class (std::shared_ptr<T> owned by Lua and C++).
template <class T>
class ClassBuilder {
 public:
  ClassBuilder(State& state, detail::ClassInfo& info, std::string qualified)
      : state_(&state), info_(&info), qualified_(std::move(qualified)) {}

  // A registered base: its members are visible on T and a T passes where a
  // base is expected. Register bases first.
  template <class B>
  ClassBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>, "Base<B>: B must be a base of T");
    detail::AddBase(*state_, *info_, detail::TypeSlot<B>(), &detail::Upcast<T, B>);
    return *this;
  }
  // `T.New(args...)` and `T(args...)`: a new instance (shared and value
  // classes). Several constructors are overloads.
  template <class... A>
  ClassBuilder& Constructor() {
    return Static<&detail::Construct<T, A...>>("New");
  }
  // `T.New(...)` from a factory function (any return the layer converts).
  template <auto F>
  ClassBuilder& Factory() {
    return Static<F>("New");
  }

  template <auto F>
  ClassBuilder& Method(std::string_view name) {
    detail::AddMember(*state_, *info_, qualified_, detail::MemberKind::Method, name,
                      detail::EntryOf<F, T>(nullptr));
    return *this;
  }
  template <auto F, class... D>
  ClassBuilder& Method(std::string_view name, DefaultArgs<D...> defaults) {
    detail::AddMember(*state_, *info_, qualified_, detail::MemberKind::Method, name,
                      detail::EntryOf<F, T>(detail::KeepDefaults(*state_, std::move(defaults.values))));
    return *this;
  }
  // A method whose parameters are alternatives of the variant V, chosen at
  // run time by `kinds` (variant_method.h).
  template <class V, class R>
  ClassBuilder& VariantMethod(std::string_view name, std::vector<size_t> kinds,
                              std::function<R(T&, std::vector<V>)> call);
  // Getter: `R (T::*)() const`, `R (*)(const T&)` or a data member pointer.
  template <auto Get>
  ClassBuilder& ReadOnly(std::string_view name) {
    detail::AddMember(*state_, *info_, qualified_, detail::MemberKind::Getter, name,
                      detail::GetterEntry<Get, T>());
    return *this;
  }
  // Setter: `void (T::*)(V)` or `void (*)(T&, V)`.
  template <auto Get, auto Set>
  ClassBuilder& Property(std::string_view name) {
    ReadOnly<Get>(name);
    detail::AddMember(*state_, *info_, qualified_, detail::MemberKind::Setter, name,
                      detail::SetterEntry<Set, T>());
    return *this;
  }
  // A data member, read/write.
  template <auto M>
  ClassBuilder& Field(std::string_view name) {
    return Property<M, M>(name);
  }

  template <auto F>
  ClassBuilder& Static(std::string_view name) {
    detail::AddMember(*state_, *info_, qualified_, detail::MemberKind::Static, name,
                      detail::EntryOf<F>(nullptr));
    return *this;
  }
  template <auto F, class... D>
  ClassBuilder& Static(std::string_view name, DefaultArgs<D...> defaults) {
    detail::AddMember(*state_, *info_, qualified_, detail::MemberKind::Static, name,
                      detail::EntryOf<F>(detail::KeepDefaults(*state_, std::move(defaults.values))));
    return *this;
  }
  // Getter `R ()`, setter `void (V)`.
  template <auto Get>
  ClassBuilder& StaticReadOnly(std::string_view name) {
    detail::AddMember(*state_, *info_, qualified_, detail::MemberKind::StaticGetter, name,
                      detail::EntryOf<Get>(nullptr));
    return *this;
  }
  template <auto Get, auto Set>
  ClassBuilder& StaticProperty(std::string_view name) {
    StaticReadOnly<Get>(name);
    detail::AddMember(*state_, *info_, qualified_, detail::MemberKind::StaticSetter, name,
                      detail::StaticSetterEntry<Set>());
    return *this;
  }
  // A metamethod ("__add", "__sub", "__mul", "__div", "__unm", "__eq",
  // "__lt", "__le", "__tostring", "__len", "__concat", "__call"); overloads
  // allowed, so `__mul` can take (Vector3, number) and (number, Vector3).
  template <auto F>
  ClassBuilder& Meta(std::string_view metamethod) {
    detail::AddMember(*state_, *info_, qualified_, detail::MemberKind::Meta, metamethod,
                      detail::EntryOf<F>(nullptr));
    return *this;
  }
  // A nested read-only table of integer constants (`Foo.Mode.Async`).
  ClassBuilder& Enum(std::string_view name, std::initializer_list<std::pair<const char*, long long>> values) {
    detail::AddEnum(*state_, *info_, name, values);
    return *this;
  }

  // The class table scripts see.
  TableRef table() const;
  const std::string& name() const { return qualified_; }

 private:
  State* state_;
  detail::ClassInfo* info_;
  std::string qualified_;
};

template <class T>
ClassBuilder<T> Module::Class(std::string_view name) {
  static_assert(std::is_class_v<T>, "Class<T>: T must be a class");
  detail::ClassInfo& info = detail::DeclareClass<T>(*state_, table_, name);
  std::string qualified = path_.empty() ? std::string(name) : path_ + "." + std::string(name);
  detail::RecordClassPath(*state_, info, qualified);
  return ClassBuilder<T>(*state_, info, std::move(qualified));
}

template <class T>
TableRef ClassBuilder<T>::table() const {
  return detail::StaticTable(*state_, *info_);
}

}  // namespace lbind
