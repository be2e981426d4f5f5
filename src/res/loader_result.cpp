/*
 * Keeps a load's outcome as nothing, one weak reference or a list of them; each accessor answers
 * for its own kind and gives null for the others.
 */
#include "res/loader_result.h"

namespace vorn {

LoaderResult::LoaderResult(kiln::Object* object) {
  if (object) value_ = kiln::Ref<kiln::Object>(object);
}

LoaderResult::LoaderResult(const std::vector<kiln::Object*>& objects) {
  std::vector<kiln::Ref<kiln::Object>> refs;
  refs.reserve(objects.size());
  for (kiln::Object* object : objects) refs.emplace_back(object);
  value_ = std::move(refs);
}

bool LoaderResult::present() const {
  // Turns false once the object is gone, whereas a list stays present even if all its objects are.
  if (const auto* one = std::get_if<kiln::Ref<kiln::Object>>(&value_)) return bool(*one);
  return std::holds_alternative<std::vector<kiln::Ref<kiln::Object>>>(value_);
}

kiln::Object* LoaderResult::object() const {
  const auto* one = std::get_if<kiln::Ref<kiln::Object>>(&value_);
  return one ? one->get() : nullptr;
}

const std::vector<kiln::Ref<kiln::Object>>* LoaderResult::objects() const {
  return std::get_if<std::vector<kiln::Ref<kiln::Object>>>(&value_);
}

}  // namespace vorn
