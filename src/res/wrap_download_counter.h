#pragma once
// Script API of the download statistics: DownloadCounterInfo (a record with
// every field readable and writable) and DownloadCounter's two senders.

namespace lbind {
class State;
}

namespace vorn {

void RegisterDownloadCounter(lbind::State& state);

}  // namespace vorn
