#pragma once
// How the resource cache serves the records and the UI toolkit: a finished
// record's loader reference goes to the target's keeper (release on
// destroy), its indicator is removed and its instance put under its
// parent; a picture set directly on a widget cancels the pending load of
// that kind, and a destroyed widget gives back what it keeps. Installed for
// the current engine by InstallResCacheTargets. Main thread only.

namespace vorn {

void InstallResCacheTargets();

}  // namespace vorn
