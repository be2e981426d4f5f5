#pragma once
// Script API of the chat pieces: the classes `UISdkChat` and `ChatInput`.

namespace lbind {
class State;
}

namespace vorn {

void RegisterSdkChat(lbind::State& state);

}  // namespace vorn
