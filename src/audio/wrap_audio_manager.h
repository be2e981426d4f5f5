#pragma once
// The script API of the audio manager.

namespace lbind {
class State;
}

namespace vorn {

void RegisterAudioManager(lbind::State& state);

}  // namespace vorn
