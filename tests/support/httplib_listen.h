#pragma once
// Starting a cpp-httplib server on loopback for the test servers.

#include <httplib.h>

#include <thread>

namespace vorn_test {

// Binds `server` to 127.0.0.1 on a free port and runs its accept loop on
// `thread`; returns the port once the loop runs (stop() is only safe then).
// Throws std::runtime_error, naming `who`, when it cannot bind or start.
int ListenOnLoopback(httplib::Server& server, std::thread& thread, const char* who);

}  // namespace vorn_test
