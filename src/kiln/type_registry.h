#pragma once
// Runtime names of engine types: component lookup and creation by name, and
// the "is a" test behind them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kiln {

class Object;
class Component;

struct TypeInfo {
  std::string name;
  std::type_index type;
  // True when the object is of this type or derives from it.
  std::function<bool(const Object&)> is_instance;
  // Empty for types that cannot be added by name (abstract, non-components).
  std::function<std::unique_ptr<Component>()> create_component;
};

class TypeRegistry {
 public:
  TypeRegistry();

  template <class T>
  void Register(std::string name) {
    TypeInfo info{std::move(name), typeid(T),
                  [](const Object& o) {
                    if constexpr (std::is_same_v<T, Object>) return true;
                    else return dynamic_cast<const T*>(&o) != nullptr;
                  },
                  {}};
    if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                  !std::is_abstract_v<T>) {
      info.create_component = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    Add(std::move(info));
  }
  // Leaves a name registered before (by another layer, or an earlier call) as it is.
  template <class T>
  void RegisterOnce(std::string name) {
    if (!FindByName(name)) Register<T>(std::move(name));
  }

  const TypeInfo* FindByName(std::string_view name) const;
  const TypeInfo* FindByType(std::type_index type) const;
  // The registered name of the object's exact type, or its demangled C++ name.
  std::string_view NameOf(const Object& object) const;
  // The same for any type: the registered name, or the demangled class name
  // without its namespaces. Lives as long as the registry.
  std::string_view NameOf(std::type_index type) const;

 private:
  void Add(TypeInfo info);

  std::vector<std::unique_ptr<TypeInfo>> infos_;
  std::unordered_map<std::string, const TypeInfo*> by_name_;
  std::unordered_map<std::type_index, const TypeInfo*> by_type_;
  mutable std::unordered_map<std::type_index, std::string> demangled_;
};

}  // namespace kiln
