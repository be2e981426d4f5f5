#pragma once
// An engine with the resource module on an object, the downloaded-resource
// folder in a temp folder, packages built there by the package builder, a
// download queue the test completes by hand, and the log lines kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/vorn_conf.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "core/stream_prefs.h"
#include "kiln/engine.h"
#include "kiln/game_object.h"
#include "package_builder.h"
#include "res/abstract_loader.h"
#include "res/asset_bundle_loader.h"
#include "res/download_queue.h"
#include "res/res_module.h"
#include "support/hostile_zip.h"
#include "support/temp_dir.h"

namespace vorn_test {

// A download the test ends; on success the file it carries is written to
// the target first, as the downloader would.
class FakeDownload : public vorn::PendingDownload {
 public:
  explicit FakeDownload(vorn::DownloadRequest request) : request(std::move(request)) {}
  bool IsCompleted() const override { return completed; }
  bool IsSuccess() const override { return success; }
  int64_t Downloaded() const override { return downloaded; }
  int64_t DownloadSize() const override { return request.totalSize; }
  const std::vector<uint8_t>* Bytes() const override {
    return completed && success && request.targetFile.empty() ? &bytes : nullptr;
  }

  void Finish(bool ok, const std::string& body = {}) {
    if (ok && request.targetFile.empty()) bytes.assign(body.begin(), body.end());
    if (ok && !body.empty() && !request.targetFile.empty()) {
      std::filesystem::create_directories(std::filesystem::path(request.targetFile).parent_path());
      std::ofstream(request.targetFile, std::ios::binary) << body;
    }
    downloaded = ok ? request.totalSize : downloaded;
    success = ok;
    completed = true;
  }

  vorn::DownloadRequest request;
  std::vector<uint8_t> bytes;  // kept for a download without a target file
  bool completed = false;
  bool success = false;
  int64_t downloaded = 0;
};

class FakeQueue : public vorn::DownloadQueue {
 public:
  struct Log {
    std::vector<std::shared_ptr<FakeDownload>> added;
    int starts = 0;
    int releases = 0;
    bool refuse = false;
  };
  explicit FakeQueue(std::shared_ptr<Log> log) : log_(std::move(log)) {}

  std::shared_ptr<vorn::PendingDownload> Add(const vorn::DownloadRequest& request) override {
    if (log_->refuse) return nullptr;
    for (auto& download : log_->added)
      if (download->request.url == request.url && !download->completed) return download;
    log_->added.push_back(std::make_shared<FakeDownload>(request));
    return log_->added.back();
  }
  void AddCallback(vorn::DownloaderDelgate) override {}
  void AddProgressCallback(vorn::DownloaderProgressDelegate) override {}
  void Start() override { ++log_->starts; }
  void CheckDownloadProgress() override {}
  void SetCheckProgressTime(float) override {}
  void ReleaseAll() override {
    ++log_->releases;
    for (auto& download : log_->added)
      if (!download->completed) download->Finish(false);
  }

 private:
  std::shared_ptr<Log> log_;
};

class ResModuleFixture : public ::testing::Test {
 protected:
  ResModuleFixture() {
    engine.MakeCurrent();
    auto& app = engine.application();
    app.persistentDataPath = (dir / "data").string();
    app.dataPath = (dir / "pkg").string();
    app.streamingAssetsPath = "jar:file://" + app.dataPath + "!/assets";
    vorn::VornDef::InitResSetting();
    vorn::VornLog::AddLogCallback([this](std::string_view m, std::string_view, vorn::VornLogLevel level) {
      if (level == vorn::VornLogLevel::Error) errors.emplace_back(m);
      if (level == vorn::VornLogLevel::Warning) warnings.emplace_back(m);
    });
    vorn::VornConf::Instance().ABDirs = {"ui"};
    vorn::DownloadQueue::SetCurrent(std::make_unique<FakeQueue>(downloads));
    module = &engine.CreateGameObject("ResModule").AddComponent<vorn::ResModule>();
    vorn::ResModule::Run();
  }

  // The downloaded-resource folder.
  std::filesystem::path ResFolder() const { return vorn::VornDef::DataResPathNoFileProtocol(); }

  // Builds the packages of `src/` (beneath the temp folder) into the
  // downloaded-resource folder and loads the manifest.
  vorn::pack::BuildResult BuildPackages() {
    auto built = vorn::pack::Build({dir / "src", ResFolder(), "Android", "assets"});
    EXPECT_TRUE(vorn::AssetBundleLoader::LoadManifest(true));
    return built;
  }

  // Replaces the manifest package with one listing `packages` as given,
  // zipped by libzip, and reloads the manifest.
  void WriteManifest(const nlohmann::json& packages) {
    vorn::AbstractLoader::ReleaseAll();
    nlohmann::json index = {{"name", "Android"},
                            {"assets", {{{"name", "AssetBundleManifest"}, {"file", "manifest.json"},
                                         {"type", "AssetBundleManifest"}, {"options", nlohmann::json::object()}}}}};
    const std::string zip = BuildZip({{"index.json", index.dump()},
                                      {"manifest.json", nlohmann::json{{"packages", packages}}.dump()}});
    std::ofstream(ResFolder() / "Android", std::ios::binary | std::ios::trunc) << zip;
    ASSERT_TRUE(vorn::AssetBundleLoader::LoadManifest(true));
  }

  // A full release disposes of the manifest's loader too: load it again,
  // as the start-up does.
  void ReleaseAllLoaders() {
    vorn::AbstractLoader::ReleaseAll();
    EXPECT_TRUE(vorn::AssetBundleLoader::LoadManifest(false));
  }

  void MarkLazy(const std::string& abUrl, const std::string& record) {
    std::string key(vorn::VornDef::LazyWebDownloadPrefix);
    key.append(abUrl);
    vorn::StreamPrefs::Instance().SetString(key, record);
  }
  bool IsMarked(const std::string& abUrl) {
    std::string key(vorn::VornDef::LazyWebDownloadPrefix);
    key.append(abUrl);
    return vorn::StreamPrefs::Instance().HasKey(key);
  }

  // Steps frames until `done` holds; false when it did not within `frames`.
  bool StepUntil(const std::function<bool()>& done, int frames = 200) {
    for (int i = 0; i < frames && !done(); ++i) engine.step(1.0 / 30);
    return done();
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) engine.step(1.0 / 30);
  }

  bool Logged(const std::vector<std::string>& lines, const std::string& text) const {
    for (const auto& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  kiln::Engine engine;
  TempDir dir;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::shared_ptr<FakeQueue::Log> downloads = std::make_shared<FakeQueue::Log>();
  vorn::ResModule* module = nullptr;
};

}  // namespace vorn_test
