#pragma once
// Connects the audio layer to the current engine: its script API, the
// start-up step that loads the effect slots, and the manager's reset with
// the resource module's.

namespace vorn {

void WireAudio();

}  // namespace vorn
