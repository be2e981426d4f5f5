// One download into a data folder, run to its end: the child process the
// kill test starts and kills at random points.
//   download_child URL DATA_FOLDER TARGET MD5 WORKERS(0|1)
// Exits 0 when the download succeeded, 1 when it failed, 2 on bad use.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "kiln/engine.h"
#include "kiln/web/web_request_service.h"
#include "res/res_download_queue.h"

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  using namespace std::chrono_literals;
  kiln::Engine engine;
  engine.MakeCurrent();
  engine.application().persistentDataPath = argv[2];
  auto owned = std::make_unique<vorn::ResDownloadQueue>(engine);
  vorn::ResDownloadQueue* queue = owned.get();
  vorn::DownloadQueue::SetCurrent(std::move(owned));
  queue->SetUseThreadDownload(std::string(argv[5]) == "1");

  vorn::DownloadRequest request;
  request.url = argv[1];
  request.path = argv[3];
  request.targetFile = (std::filesystem::path(argv[2]) / argv[3]).string();
  request.md5 = argv[4];
  auto status = vorn::DownloadStatus::Progress;
  queue->Add(request);
  queue->AddCallback([&status](vorn::DownloadStatus heard, auto) { status = heard; });
  queue->Start();

  auto& web = kiln::WebRequestService::Of(engine);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (status == vorn::DownloadStatus::Progress && std::chrono::steady_clock::now() < deadline) {
    web.WaitForActivity(10ms);
    engine.step(1.0 / 30);
    queue->CheckDownloadProgress();
  }
  return status == vorn::DownloadStatus::Success ? 0 : 1;
}
