#pragma once
// The desktop file-open dialog. Only Windows builds have it; elsewhere
// GetOpenFileName reports that nothing was chosen.

#include <cstdint>
#include <string>

namespace vorn {

// The dialog's record, in the field order and widths of the Windows
// open-file-name structure (handles as pointer-sized integers).
struct OpenFileName {
  int32_t structSize = 0;
  intptr_t dlgOwner = 0;
  intptr_t instance = 0;
  std::string filter;
  std::string customFilter;
  int32_t maxCustFilter = 0;
  int32_t filterIndex = 0;
  std::string file;
  int32_t maxFile = 0;
  std::string fileTitle;
  int32_t maxFileTitle = 0;
  std::string initialDir;
  std::string title;
  int32_t flags = 0;
  int16_t fileOffset = 0;
  int16_t fileExtension = 0;
  std::string defExt;
  intptr_t custData = 0;
  intptr_t hook = 0;
  std::string tempateName;
  intptr_t reservedPtr = 0;
  int32_t reservedInt = 0;
  int32_t flagsEx = 0;
};

class WindowDll {
 public:
  // True when the user chose a file (the dialog fills `ofn` in).
  static bool GetOpenFileName(OpenFileName& ofn);
};

}  // namespace vorn
