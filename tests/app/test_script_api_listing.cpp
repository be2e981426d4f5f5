/*
 * Compares the script API listing built by the host with the copy checked in under the source
 * root, then checks that a set of named sections appears in it and that the command line knows an
 * `api` verb. The comparison is made on whole texts; on a mismatch both are split into lines so
 * that the failure message can show where they part.
 */
#include "script_api_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host_options.h"
#include "support/temp_dir.h"

namespace {

// std::getline drops the newline, so "a\n" and "a" both give one line; FirstDifference has to
// report that case itself.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A few lines from the first difference on, each side marked.
std::string FirstDifference(const std::string& checked_in, const std::string& listed) {
  const auto a = LinesOf(checked_in);
  const auto b = LinesOf(listed);
  size_t first = 0;
  while (first < a.size() && first < b.size() && a[first] == b[first]) ++first;
  std::string out = "first difference at line " + std::to_string(first + 1) + ":\n";
  constexpr size_t kShown = 6;
  for (size_t i = first; i < std::min(a.size(), first + kShown); ++i) out.append("- ").append(a[i]).append("\n");
  for (size_t i = first; i < std::min(b.size(), first + kShown); ++i) out.append("+ ").append(b[i]).append("\n");
  // Unequal texts with equal lines differ in a final newline. Both loops above print nothing then,
  // so without this note the report would be empty.
  if (a.size() == b.size() && first == a.size()) out += "(the texts differ only in their last line's end)\n";
  return out;
}

// Script authors read docs/lua-api.md: a renamed or dropped member, or a
// changed overload, must not reach them unannounced.
TEST(ScriptApiListing, MatchesTheCheckedInListing) {
  const std::filesystem::path file = std::filesystem::path(VORN_SOURCE_ROOT) / vorn_host::kScriptApiListingFile;
  ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
  const std::string checked_in = vorn_test::TempDir::Read(file);
  const std::string listed = vorn_host::ScriptApiListing();
  if (listed != checked_in) {
    ADD_FAILURE() << "the script API differs from " << vorn_host::kScriptApiListingFile << "; "
                  << FirstDifference(checked_in, listed) << "if the change is meant, regenerate it: "
                  << vorn_host::kScriptApiRegenerate;
  }
}

TEST(ScriptApiListing, EveryLayerIsListed) {
  const std::string listed = vorn_host::ScriptApiListing();
  for (const char* section : {"## `LuaManager` (engine object)", "## `SocketConnection` (engine object)",
                              "## `VornSDK` (engine object)", "## `WebManager` (class)", "## `Routine`",
                              "## `StreamPrefs` (class)", "- event `UpdateBeat`"})
    EXPECT_NE(listed.find(section), std::string::npos) << section;
}

TEST(ScriptApiListing, IsAVerbOfTheHost) {
  // Whatever parsing `api` prints is captured and dropped, which keeps it out of the test output.
  testing::internal::CaptureStdout();
  const auto parsed = vorn_host::ParseCommandLine({"api"});
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(parsed.list_api);
  EXPECT_FALSE(parsed.run);
  EXPECT_FALSE(vorn_host::ParseCommandLine({"run"}).list_api);
}

}  // namespace
