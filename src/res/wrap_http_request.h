#pragma once
// Script API of scripts' HTTP requests (classes "HttpRequest" and "HttpResponse").

namespace lbind {
class State;
}

namespace vorn {

void RegisterHttpRequest(lbind::State& state);

}  // namespace vorn
