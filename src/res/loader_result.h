#pragma once
// What a load produced: none (the load failed), one engine object, or, for
// a loader of every asset of an entry, a list of them. Objects are held
// weakly, as the engine holds assets: an unloaded object reads as gone.

#include <variant>
#include <vector>

#include "kiln/object.h"

namespace vorn {

class LoaderResult {
 public:
  LoaderResult() = default;
  // None for a null object.
  LoaderResult(kiln::Object* object);  // NOLINT: implicit, a result is an object
  explicit LoaderResult(const std::vector<kiln::Object*>& objects);

  // A list counts as a result even when empty; one object while it lives.
  bool present() const;
  // The single object, or null (none, gone, or a list).
  kiln::Object* object() const;
  // The list's objects (null where one is gone), or null for anything else.
  const std::vector<kiln::Ref<kiln::Object>>* objects() const;

 private:
  std::variant<std::monostate, kiln::Ref<kiln::Object>, std::vector<kiln::Ref<kiln::Object>>> value_;
};

}  // namespace vorn
