#pragma once
// Builds asset packages from folders: one package per folder that holds
// files, the manifest package and the version file. See README.md for the
// source layout and the formats; the tool's --help says the same.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kiln {
class FileSystem;
}

namespace vorn::pack {

struct BuildOptions {
  std::filesystem::path source;
  std::filesystem::path output;
  // Name of the manifest package, as the build platform names it.
  std::string platform = "Android";
  // Asset names are "{prefix}/{path under the source, lower-cased}".
  std::string asset_prefix = "assets";
  // Every file is written through this (atomically); null means a plain one.
  kiln::FileSystem* files = nullptr;
  // When set, packages downloaded on demand go here, as the content server
  // serves them ("<name>.<md5>"), instead of into the output folder.
  std::filesystem::path content;
};

struct BuiltPackage {
  std::string name;  // "ui/icons.bytes"; also its path under the output
  std::string md5;   // of the package file, lower-case hex
  uint64_t size = 0;
  int type = 1;  // version-file type: 4 for packages downloaded on demand
  std::vector<std::string> assets;
  std::vector<std::string> dependencies;
  std::vector<std::string> all_dependencies;
};

struct BuildResult {
  std::vector<BuiltPackage> packages;  // by name, the manifest package included
};

// Bad input (unreadable folder, bad options file, an asset that does not
// decode, a dependency cycle) or a failed write.
class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks every input before the first write; the version file is written
// last, so a failed build never leaves a version file that lists it.
BuildResult Build(const BuildOptions& options);

std::string Md5Hex(const std::vector<uint8_t>& bytes);

// The text of `vorn-pack --help`.
std::string HelpText();

}  // namespace vorn::pack
