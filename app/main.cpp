// vorn: starts the client layer on a product folder and runs it in real time.
#include <csignal>
#include <cstdio>

#include "host.h"
#include "kiln/local_time_zone.h"
#include "script_api_listing.h"

namespace {

// The type the language lets a signal handler write; the handler does nothing but set it, since
// most calls are off limits there.
volatile std::sig_atomic_t g_stop_signal = 0;

void OnStopSignal(int) { g_stop_signal = 1; }

}  // namespace

int main(int argc, char** argv) {
  kiln::PinLocalTimeZone();
  std::vector<std::string> args(argv + 1, argv + argc);
  vorn_host::ParsedCommand command = vorn_host::ParseCommandLine(args);
  if (command.list_api) {
    std::fputs(vorn_host::ScriptApiListing().c_str(), stdout);
    return 0;
  }
  // Without options to run, help, version and usage errors end here with the parser's code.
  if (!command.run) return command.exit_code;

  vorn_host::Host host(*command.run);
  if (const kiln::Expected<void> prepared = host.Prepare(); !prepared) {
    std::fprintf(stderr, "%s\n", prepared.error().c_str());
    return 2;
  }
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  // Polled on the loop's thread, so a signal takes effect once the current frame reaches its end.
  host.engine().AddFrameHook(kiln::FramePhase::FrameEnd, [&host] {
    if (g_stop_signal) host.Stop();
  });
  host.Run();
  return 0;
}
