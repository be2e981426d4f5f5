#pragma once
// The function names that may be called on a per-object table. A forwarder
// kind's fixed list is viewed, never copied, so every table of that kind
// shares it; a list made on the spot is owned by whoever holds it. None
// (no list at all) differs from an empty list: without a list every name is
// called through the table.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class DeclaredNames {
 public:
  using List = std::vector<std::string>;

  DeclaredNames() = default;
  DeclaredNames(std::nullopt_t) {}  // NOLINT: reads as "no names"
  DeclaredNames(List names) : list_(std::make_shared<const List>(std::move(names))) {}  // NOLINT
  // A list that outlives every table bound with it (a kind's static list).
  static DeclaredNames View(const List& names) {
    return DeclaredNames(std::shared_ptr<const List>(std::shared_ptr<const List>(), &names));
  }

  bool has_value() const { return list_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const List& operator*() const { return *list_; }
  const List* operator->() const { return list_.get(); }
  // Identity of the list: two bindings of one kind give the same.
  const List* get() const { return list_.get(); }

  // The place of `name` in the list, or none.
  std::optional<uint32_t> IndexOf(std::string_view name) const {
    if (!list_) return std::nullopt;
    for (size_t i = 0; i < list_->size(); ++i)
      if (SameName((*list_)[i], name)) return static_cast<uint32_t>(i);
    return std::nullopt;
  }

 private:
  // Names are short: a plain loop beats a call to memcmp.
  static bool SameName(const std::string& a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  explicit DeclaredNames(std::shared_ptr<const List> list) : list_(std::move(list)) {}
  std::shared_ptr<const List> list_;
};

// One name of a forwarder kind's list, by its place: a table bound with that
// list finds it without comparing names.
struct DeclaredName {
  const DeclaredNames::List* list = nullptr;
  uint32_t index = 0;
  std::string_view name() const { return (*list)[index]; }
};

}  // namespace vorn
