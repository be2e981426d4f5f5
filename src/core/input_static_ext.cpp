/*
 * Reads input axes from whichever engine is current at the call; an index with an empty cached
 * name gives 0 before any engine is looked up.
 */
#include "core/input_static_ext.h"

#include "core/string_mapping_data.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

kiln::Input& CurrentInput() { return kiln::CurrentEngine().input(); }

}  // namespace

float InputStaticExt::GetAxis(int strIndex) {
  const std::string_view name = StringMappingData::GetLuaCacheString(strIndex);
  return name.empty() ? 0.0f : CurrentInput().GetAxis(name);
}

float InputStaticExt::GetMouseScrollWheelAxis() { return CurrentInput().GetAxis("Mouse ScrollWheel"); }

}  // namespace vorn
