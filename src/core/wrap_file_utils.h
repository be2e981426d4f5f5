#pragma once

namespace lbind {
class State;
}

namespace vorn {

// `FileUtils` for scripts (every operation; ApkUtils stays native).
void RegisterFileUtils(lbind::State& state);

}  // namespace vorn
