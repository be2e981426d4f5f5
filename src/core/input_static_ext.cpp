#include "core/input_static_ext.h"

#include <stdexcept>

#include "core/string_mapping_data.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

kiln::Input& CurrentInput() {
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) throw std::logic_error("InputStaticExt needs a current engine");
  return engine->input();
}

}  // namespace

float InputStaticExt::GetAxis(int strIndex) {
  const std::string_view name = StringMappingData::GetLuaCacheString(strIndex);
  return name.empty() ? 0.0f : CurrentInput().GetAxis(name);
}

float InputStaticExt::GetMouseScrollWheelAxis() { return CurrentInput().GetAxis("Mouse ScrollWheel"); }

}  // namespace vorn
