#pragma once
// The package-update check of the core service: when the installed package
// changed since the last start (an upgrade, an architecture change, a flag
// that was never set), the downloads that no longer match the package's
// resource list are deleted and given lazy-download records, the download
// bookkeeping goes, and the package's list becomes the downloaded one.
//
// The order is chosen so that a start killed at any step loses no download
// that still matches: the downloaded list is replaced atomically, and the
// new "__version__" is saved at once, so the clean-up never runs again over
// what was downloaded after it. A stored version that is empty counts as
// none: such a start is a new installation and deletes nothing. Main thread.

#include <string>
#include <string_view>

#include "core/version_entry.h"

namespace vorn {

struct PackageFacts {
  // The application object's verdict that this is a new installation.
  bool is_new_package = false;
  std::string app_version;
  // "arm" for a 32-bit process (it reads "version_32.json"), else "arm64".
  std::string arch;
};

// Whether the clean-up ran.
bool CheckPackageUpdate(const PackageFacts& facts);

// Stores the entry's lazy-download record with its "version" set to
// `version`; entries of other types are ignored.
void SetLazyDownload(std::string_view version, VersionEntry entry);

}  // namespace vorn
