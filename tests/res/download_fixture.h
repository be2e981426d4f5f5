#pragma once
// A loopback content server, then an engine made current with the
// downloader's queue installed and driven every frame as the resource
// module drives it, the data folder in a temp folder, and the warning lines
// kept. Waits step frames against a cap of real time, since the transfers
// are real.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kiln/engine.h"
#include "kiln/web_frames.h"
#include "res/res_download_queue.h"
#include "res/res_downloader.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vorn_test {

// What the finish callbacks of one download heard.
struct Heard {
  int calls = 0;
  vorn::DownloadStatus status = vorn::DownloadStatus::Progress;
  std::shared_ptr<const std::vector<uint8_t>> body;
};

class DownloadFixture : public ::testing::Test {
 protected:
  DownloadFixture() {
    engine.MakeCurrent();
    engine.application().persistentDataPath = (dir / "data").string();
    std::filesystem::create_directories(dir / "data");
    auto owned = std::make_unique<vorn::ResDownloadQueue>(engine);
    queue = owned.get();
    vorn::DownloadQueue::SetCurrent(std::move(owned));
    hook = engine.AddFrameHook(kiln::FramePhase::PostUpdate, [this] { queue->CheckDownloadProgress(); });
  }
  ~DownloadFixture() override { engine.RemoveFrameHook(hook); }

  std::filesystem::path Data(const std::string& name) const { return dir.path() / "data" / name; }

  vorn::DownloadRequest Request(const std::string& path, const std::string& md5, const std::string& target) const {
    vorn::DownloadRequest request;
    request.url = server.url(path);
    request.md5 = md5;
    request.path = path;
    request.targetFile = target.empty() ? std::string() : Data(target).string();
    return request;
  }

  // Add, callback, Start, as the resource layer calls them.
  std::shared_ptr<Heard> Download(const vorn::DownloadRequest& request,
                                  const std::function<void(vorn::ResDownloader&)>& setUp = {}) {
    auto heard = std::make_shared<Heard>();
    queue->Add(request);
    queue->AddCallback([heard](vorn::DownloadStatus status, std::shared_ptr<const std::vector<uint8_t>> body) {
      ++heard->calls;
      heard->status = status;
      heard->body = std::move(body);
    });
    if (setUp && queue->LastDownloadLoader()) setUp(*queue->LastDownloadLoader());
    queue->Start();
    return heard;
  }

  bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds cap = std::chrono::seconds(20)) {
    return web_test::StepUntil(engine, done, cap);
  }
  bool WaitEnd(const std::shared_ptr<Heard>& heard) {
    return StepUntil([&] { return heard->calls > 0; });
  }

  // Files beneath the data folder whose names end in ".tmp".
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      if (entry.path().extension() == ".tmp") found.push_back(entry.path().string());
    return found;
  }

  HttpServer server;
  TempDir dir;
  kiln::Engine engine;
  LogCapture warnings{engine, {kiln::LogType::Warning, kiln::LogType::Error}};
  vorn::ResDownloadQueue* queue = nullptr;
  kiln::Engine::HookId hook = 0;
};

}  // namespace vorn_test
