#pragma once
// The life of one web request. The integers are what scripts see.

#include <string_view>

namespace kiln {

enum class WebRequestState : int {
  Initial = 0,             // made, not sent
  Queued = 1,              // sent, waiting for a connection
  Processing = 2,          // connected, exchanging data
  Finished = 3,            // a complete response arrived (any status code)
  Error = 4,               // no response: refused, dropped, cut short, garbage, too large, bad url
  Aborted = 5,             // aborted; no callback runs
  ConnectionTimedOut = 6,  // no connection within the connect time-out
  TimedOut = 7,            // connected, but not done within the overall time-out
};

// "Initial", "Queued", ... as the state is written in messages.
std::string_view ToString(WebRequestState state);

// Finished, Error, Aborted or one of the time-outs: nothing more will happen.
constexpr bool IsFinal(WebRequestState state) {
  return state != WebRequestState::Initial && state != WebRequestState::Queued &&
         state != WebRequestState::Processing;
}

enum class HttpMethod : int { Get = 0, Post = 1 };

}  // namespace kiln
