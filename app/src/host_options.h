#pragma once
// The options of `vorn run`, and their parsing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kiln/application.h"

namespace vorn_host {

struct HostOptions {
  std::filesystem::path product = "examples/demo";
  std::filesystem::path data = "vorn-data";
  kiln::PlatformProfile platform = kiln::PlatformProfile::Android;
  std::optional<int64_t> frames;  // stop after this many frames
  int fps = 30;
};

// What the command line asks for: run with options, print the script API
// (`vorn api`), or exit at once with a code (after --help, --version, or a
// usage error already printed).
struct ParsedCommand {
  std::optional<HostOptions> run;
  bool list_api = false;
  int exit_code = 0;
};

ParsedCommand ParseCommandLine(const std::vector<std::string>& args);

}  // namespace vorn_host
