// vorn-pack: the command line over the package builder.
#include <cstdio>
#include <string>
#include <vector>

#include "package_builder.h"

namespace {
int Usage() {
  // Help shown because of a mistake goes to stderr, so output piped from stdout stays free of it.
  std::fputs(vorn::pack::HelpText().c_str(), stderr);
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Looked for in every position before anything else is parsed, so "build a b --help" prints help
  // and builds nothing.
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      std::fputs(vorn::pack::HelpText().c_str(), stdout);
      return 0;
    }
  if (args.empty() || args[0] != "build") return Usage();
  vorn::pack::BuildOptions options;
  std::vector<std::string> positional;
  for (size_t i = 1; i < args.size(); ++i) {
    // An option that takes a value but stands last has none, drops through to the unknown option
    // branch and exits with 2.
    if ((args[i] == "--platform" || args[i] == "--asset-prefix") && i + 1 < args.size()) {
      (args[i] == "--platform" ? options.platform : options.asset_prefix) = args[i + 1];
      ++i;
    } else if (args[i] == "--content" && i + 1 < args.size()) {
      options.content = args[++i];
    } else if (args[i].starts_with("--")) {
      std::fprintf(stderr, "vorn-pack: unknown option %s\n", args[i].c_str());
      return 2;
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) return Usage();
  options.source = positional[0];
  options.output = positional[1];
  try {
    // Packages are listed only after the whole build has succeeded, so a failed one prints just
    // the error.
    auto result = vorn::pack::Build(options);
    for (const auto& p : result.packages)
      std::printf("%s  %s  %llu bytes\n", p.md5.c_str(), p.name.c_str(), static_cast<unsigned long long>(p.size));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorn-pack: error: %s\n", e.what());
    return 1;
  }
}
