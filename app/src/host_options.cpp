/*
 * Turns the arguments into one of three outcomes: options to run with, a request for the API
 * listing, or an exit code. The parser writes straight into a HostOptions, so an option left out
 * keeps its default from the struct.
 */
#include "host_options.h"

#include <CLI/CLI.hpp>

#include <map>

namespace vorn_host {

ParsedCommand ParseCommandLine(const std::vector<std::string>& args) {
  CLI::App app{"vorn: the game client host. Starts the client layer on a product folder.", "vorn"};
  app.set_version_flag("--version", std::string("vorn ") + VORN_VERSION);
  app.require_subcommand(0, 1);  // no subcommand: run with the defaults

  HostOptions options;
  int64_t frames = 0;
  CLI::App* run = app.add_subcommand("run", "Start the client on a product folder");
  run->add_option("--product", options.product, "Product folder (config.json, bundles, scripts)")
      ->capture_default_str();
  run->add_option("--data", options.data, "Writable data folder (logs, preferences, downloads)")
      ->capture_default_str();
  const std::map<std::string, kiln::PlatformProfile> platforms{
      {"android", kiln::PlatformProfile::Android},
      {"windows", kiln::PlatformProfile::Windows},
      {"osx", kiln::PlatformProfile::OSX}};
  // Names map to the enum whatever their case, and an unknown name is a usage error.
  run->add_option("--platform", options.platform, "Platform profile: android (default), windows, osx")
      ->transform(CLI::CheckedTransformer(platforms, CLI::ignore_case));
  CLI::Option* frames_option =
      run->add_option("--frames", frames, "Stop after N frames")->check(CLI::PositiveNumber);
  run->add_option("--fps", options.fps, "Target frame rate")->check(CLI::Range(1, 1000))->capture_default_str();

  CLI::App* api = app.add_subcommand("api", "Print the script API as Markdown (the text of docs/lua-api.md)");

  // CLI11 takes a vector last argument first: "run --fps 60" goes in as 60, --fps, run.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // exit() prints the help, version or error text and returns the matching code, zero for the
    // first two.
    return {std::nullopt, false, app.exit(e)};
  }
  if (api->parsed()) return {std::nullopt, true, 0};
  // Copied only if --frames was given; otherwise the optional stays empty and the run has no
  // limit.
  if (*frames_option) options.frames = frames;
  return {options, false, 0};
}

}  // namespace vorn_host
