#pragma once
// Script API of the desktop picture copies: the class `UploadImage`.

namespace lbind {
class State;
}

namespace vorn {

void RegisterUploadImage(lbind::State& state);

}  // namespace vorn
