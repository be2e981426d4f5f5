// A download that replaces a file, killed at random points: the target is
// always the old file or the new one, byte for byte, and a later download
// takes no leftover ".tmp" for the file.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kiln/digest.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

extern char** environ;

namespace vorn_test {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

constexpr int kRuns = 200;
// A loaded machine or a sanitizer build runs fewer, never fewer than these.
constexpr int kMinRuns = 30;
constexpr auto kTimeBudget = std::chrono::seconds(45);

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The child downloading `url` into `data`/"target.bin"; -1 when it could not start.
pid_t StartChild(const std::string& url, const fs::path& data, const std::string& md5, bool workers) {
  std::vector<std::string> args = {VORN_DOWNLOAD_CHILD, url, data.string(), "target.bin", md5, workers ? "1" : "0"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// The child's exit code, or -1 when a signal ended it.
int Reap(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DownloadKill, AKilledReplaceLeavesTheOldFileOrTheNewOneWhole) {
  HttpServer server;
  TempDir dir;
  std::string fresh(4 << 20, '\0');
  std::mt19937 bytes(7);
  for (char& c : fresh) c = static_cast<char>(bytes());
  server.Serve("/big.bin", fresh);
  const std::string md5 = kiln::Md5Hex(fresh);
  const std::string old(1 << 20, 'o');

  // One whole run sets the span the kills are spread over.
  const fs::path timing = dir / "timing";
  fs::create_directories(timing);
  const auto start = steady_clock::now();
  const pid_t first = StartChild(server.url("/big.bin"), timing, md5, true);
  ASSERT_GT(first, 0);
  ASSERT_EQ(Reap(first), 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(steady_clock::now() - start);
  ASSERT_EQ(ReadFile(timing / "target.bin"), fresh);

  std::mt19937 random(42);
  std::uniform_int_distribution<int64_t> delay(0, whole.count() * 3 / 2);
  int kept_old = 0, took_new = 0;
  fs::path last;
  const auto budget_end = steady_clock::now() + kTimeBudget;
  for (int run = 0; run < kRuns && (run < kMinRuns || steady_clock::now() < budget_end); ++run) {
    last = dir / ("run" + std::to_string(run));
    fs::create_directories(last);
    WriteFile(last / "target.bin", old);
    const pid_t child = StartChild(server.url("/big.bin"), last, md5, run % 2 == 0);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    Reap(child);
    const std::string now = ReadFile(last / "target.bin");
    ASSERT_TRUE(now == old || now == fresh) << "run " << run << ": " << now.size() << " bytes";
    (now == old ? kept_old : took_new) += 1;
  }
  // The kills fell before and after the replace.
  EXPECT_GT(kept_old, 0);
  EXPECT_GT(took_new, 0);

  // A killed run's leftover ".tmp" is written over, never taken for the file.
  WriteFile(last / "target.bin", old);
  WriteFile(last / "target.bin.tmp", std::string(100, 'x'));
  const pid_t again = StartChild(server.url("/big.bin"), last, md5, false);
  ASSERT_GT(again, 0);
  EXPECT_EQ(Reap(again), 0);
  EXPECT_EQ(ReadFile(last / "target.bin"), fresh);
  EXPECT_FALSE(fs::exists(last / "target.bin.tmp"));
}

}  // namespace
}  // namespace vorn_test
