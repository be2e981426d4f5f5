// The downloader against libcurl's easy interface: a 64 MiB file from a
// loopback server, MD5 checked, written through worker threads while the
// engine steps at 30 frames per second of real time (the transfer runs on
// its own thread between frames); the easy interface writes the same file
// and hashes it in the same run, the fastest of three interleaved rounds
// counting for each. Prints MB/s of both, the ratio (target: at least 0.8)
// and the downloader runs' peak memory above their start (limit: 32 MiB).
#include <curl/curl.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "kiln/digest.h"
#include "kiln/engine.h"
#include "res/res_download_queue.h"
#include "res/res_downloader.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kSize = size_t{64} << 20;
constexpr double kFrame = 1.0 / 30;

// Resident set now, in bytes.
size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t total = 0, resident = 0;
  statm >> total >> resident;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

struct Server {
  Server() {
    body.resize(kSize);
    for (size_t i = 0; i < kSize; ++i) body[i] = static_cast<char>((i * 131) >> 7);
    server.Get("/file", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kSize, "application/octet-stream", [this](size_t offset, size_t length, httplib::DataSink& sink) {
        return sink.write(body.data() + offset, std::min<size_t>(length, 1 << 20));
      });
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~Server() {
    server.stop();
    thread.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/file"; }
  std::string body;
  httplib::Server server;
  int port = 0;
  std::thread thread;
};

struct EasySink {
  std::FILE* file;
  kiln::Md5 md5;
};

size_t EasyWrite(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<EasySink*>(user);
  sink->md5.Update(std::string_view(data, size * count));
  return std::fwrite(data, 1, size * count, sink->file);
}

double RunEasy(const std::string& url, const std::filesystem::path& target, const std::string& md5) {
  const auto start = Clock::now();
  EasySink sink{std::fopen(target.c_str(), "wb"), {}};
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &EasyWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  std::fflush(sink.file);
  ::fsync(::fileno(sink.file));
  std::fclose(sink.file);
  const bool right = sink.md5.FinalHex() == md5;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (rc != CURLE_OK || !right) std::printf("easy interface run failed\n");
  return seconds;
}

double RunDownloader(const std::string& url, const std::filesystem::path& data, const std::string& md5,
                     size_t& peak) {
  kiln::Engine engine;
  engine.MakeCurrent();
  engine.application().persistentDataPath = data.string();
  vorn::ResDownloadQueue queue(engine);
  queue.SetUseThreadDownload(true);
  vorn::DownloadRequest request;
  request.url = url;
  request.md5 = md5;
  request.targetFile = (data / "downloaded.bin").string();
  bool done = false, success = false;
  const size_t base = ResidentBytes();
  peak = 0;
  const auto start = Clock::now();
  queue.Add(request);
  queue.AddCallback([&](vorn::DownloadStatus status, auto) {
    done = true;
    success = status == vorn::DownloadStatus::Success;
  });
  queue.Start();
  auto next = Clock::now();
  while (!done && Clock::now() - start < std::chrono::minutes(2)) {
    engine.step(kFrame);
    queue.CheckDownloadProgress();
    peak = std::max(peak, ResidentBytes() > base ? ResidentBytes() - base : 0);
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
    std::this_thread::sleep_until(next);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!success) std::printf("downloader run failed\n");
  return seconds;
}

}  // namespace

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  Server server;
  const std::string md5 = kiln::Md5Hex(server.body);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("bench_download_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // Interleaved rounds, the fastest of each counting: a busy machine only
  // slows a run, and both sides then share its disturbances.
  constexpr int kRounds = 3;
  size_t peak = 0;
  double easy = 1e9, ours = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    size_t round_peak = 0;
    easy = std::min(easy, RunEasy(server.url(), folder / "easy.bin", md5));
    ours = std::min(ours, RunDownloader(server.url(), folder, md5, round_peak));
    peak = std::max(peak, round_peak);
  }
  std::filesystem::remove_all(folder);
  const double mb = static_cast<double>(kSize) / 1e6;
  std::printf("easy interface: %.1f MB/s\n", mb / easy);
  std::printf("downloader at 30 frames/s: %.1f MB/s\n", mb / ours);
  const double ratio = easy / ours;
  const double peak_mib = static_cast<double>(peak) / (1 << 20);
  std::printf("ratio downloader/easy: %.2f (target >= 0.80) %s\n", ratio, ratio >= 0.8 ? "MET" : "MISSED");
  std::printf("downloader peak memory above start: %.1f MiB (limit 32) %s\n", peak_mib,
              peak_mib < 32 ? "MET" : "MISSED");
  curl_global_cleanup();
  return 0;
}
