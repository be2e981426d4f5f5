// The demo's update path end to end, on the demo's own scripts, packages
// and installed state: a data folder that version 0.9.0 left is started as
// 1.0.0, the start-up's package check marks the news board for download,
// and the demo's main loads it, which downloads it from a loopback content
// server, verifies its digest and loads it. A damaged download is refused
// and replaces nothing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "host.h"
#include "host_options.h"
#include "kiln/render_pipeline.h"
#include "package_builder.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kDemo = fs::path(VORN_SOURCE_ROOT) / "examples" / "demo";
constexpr const char* kBoardPackage = "news/board.bytes";
constexpr const char* kMarker = "__lazy_web_download__news/board.bytes";
constexpr int kFrameLimit = 2000;  // the demo quits long before; a hang shows as the limit

// The demo as `make run` lays it out, in a temp folder, with its content
// served by a loopback server instead of a file:// folder.
class DemoInstall {
 public:
  DemoInstall() {
    fs::create_directories(dir_ / "product");
    fs::copy(kDemo / "src", dir_ / "product/src", fs::copy_options::recursive);
    vorn::pack::BuildOptions options{kDemo / "package-src", dir_ / "product/Bundles/Android", "Android", "assets"};
    options.content = dir_ / "content";
    for (const auto& p : vorn::pack::Build(options).packages)
      if (p.name == kBoardPackage) board_ = p;
    fs::copy(kDemo / "installed-0.9.0", dir_ / "data", fs::copy_options::recursive);
  }

  void ServeContentFrom(const vorn_test::HttpServer& server) {
    dir_.Write("product/Bundles/Android/config.json", json{{"cdn_url", server.url("/res/")}}.dump());
  }
  std::string BoardRoute() const { return "/res/" + board_.name + "." + board_.md5; }
  std::string BoardBytes() const {
    return vorn_test::TempDir::Read(dir_ / "content" / (board_.name + "." + board_.md5));
  }
  const vorn::pack::BuiltPackage& board() const { return board_; }
  fs::path product() const { return dir_ / "product"; }
  fs::path data() const { return dir_ / "data"; }
  fs::path DownloadedBoard() const { return data() / "Bundles/Android" / kBoardPackage; }

  json Prefs() const { return json::parse(vorn_test::TempDir::Read(data() / "prefs.json"))["values"]; }
  // A start after an upgrade whose download never arrived: the marker is
  // there, the version is current, and the old copy still lies in place.
  void AsInterruptedUpgrade(const std::string& old_copy) {
    json record = {{"path", board_.name}, {"md5", board_.md5}, {"type", 4},
                   {"res", board_.name},  {"size", board_.size}, {"version", "1.0.0"}};
    json values = {{"__version__", {{"string", "1.0.0"}}}, {"__aabflag__", {{"string", "1.0.0"}}},
                   {"__kiln2020flag__", {{"string", "1.0.0"}}}, {"__currarch__", {{"string", "arm64"}}},
                   {kMarker, {{"string", record.dump()}}}};
    dir_.Write("data/prefs.json", json{{"version", 1}, {"values", values}}.dump());
    dir_.Write("data/Bundles/Android/news/board.bytes", old_copy);
  }

  bool LeftTempFiles() const {
    for (const auto& entry : fs::recursive_directory_iterator(data()))
      if (entry.path().extension() == ".tmp") return true;
    return false;
  }

 private:
  vorn_test::TempDir dir_;
  vorn::pack::BuiltPackage board_;
};

struct DemoRun {
  int64_t frames = 0;
  std::vector<std::string> demo_lines;
  bool pipeline_installed = false;
  bool Said(const std::string& part) const {
    for (const auto& line : demo_lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

DemoRun RunDemo(const DemoInstall& install) {
  vorn_host::HostOptions options;
  options.product = install.product();
  options.data = install.data();
  options.frames = kFrameLimit;
  options.fps = 1000;
  vorn_host::Host host(options);
  DemoRun run;
  const kiln::Expected<void> prepared = host.Prepare();
  EXPECT_TRUE(prepared) << prepared.error();
  if (!prepared) return run;
  kiln::Engine& engine = host.engine();
  engine.debug().set_console(nullptr);
  vorn_test::LogCapture log(engine);
  engine.AddFrameHook(kiln::FramePhase::FrameEnd, [&] {
    const auto* pipeline = kiln::GraphicsSettings::Of(engine).renderPipelineAsset.get();
    const auto* forward = pipeline ? dynamic_cast<const kiln::ForwardRendererData*>(pipeline->GetRendererData(0))
                                   : nullptr;
    run.pipeline_installed = run.pipeline_installed || (forward && forward->postProcessData());
  });
  run.frames = host.Run();
  run.demo_lines = log.Containing("demo: ");
  EXPECT_FALSE(log.Contains("LUA ERROR"));
  return run;
}

TEST(DemoUpdatePath, AnUpgradeDownloadsVerifiesAndLoadsTheNewsBoardBeforeMainUsesIt) {
  vorn_test::HttpServer server;
  DemoInstall install;
  install.ServeContentFrom(server);
  server.Serve(install.BoardRoute(), install.BoardBytes());

  const DemoRun run = RunDemo(install);

  EXPECT_LT(run.frames, kFrameLimit) << "the demo did not quit";
  EXPECT_TRUE(run.Said("start-up check marked news/board.bytes for download"));
  EXPECT_TRUE(run.Said("downloaded news/board.bytes, " + std::to_string(install.board().size) + " bytes, md5 " +
                       install.board().md5 + " verified"));
  EXPECT_TRUE(run.Said("news/board loaded from news/board.bytes: \"What is new in 1.0.0\""));
  EXPECT_TRUE(run.Said("demo: done, quitting"));
  EXPECT_TRUE(run.pipeline_installed);
  EXPECT_EQ(server.hits(install.BoardRoute()), 1);
  // The copy 0.9.0 left is replaced by the verified one, and the marker goes.
  EXPECT_EQ(vorn_test::TempDir::Read(install.DownloadedBoard()), install.BoardBytes());
  EXPECT_FALSE(install.LeftTempFiles());
  const json prefs = install.Prefs();
  EXPECT_FALSE(prefs.contains(kMarker));
  EXPECT_EQ(prefs["__version__"]["string"], "1.0.0");

  // The next start is no upgrade: the board loads from the data folder and
  // nothing is fetched again.
  const DemoRun next = RunDemo(install);
  EXPECT_TRUE(next.Said("start-up check did not mark news/board.bytes for download"));
  EXPECT_TRUE(next.Said("news/board loaded from news/board.bytes"));
  EXPECT_FALSE(next.Said("downloaded"));
  EXPECT_EQ(server.hits(install.BoardRoute()), 1);
}

// Whatever the content server gets wrong, the download is refused: nothing
// is put in place, no temp file stays, the marker stays so a later start
// tries again, and the demo goes on and quits.
TEST(DemoUpdatePath, DamagedDownloadsAreRefused) {
  struct Case {
    const char* what;
    void (*serve)(vorn_test::HttpServer&, const std::string& route, std::string bytes);
  } cases[] = {
      {"one byte flipped",
       [](vorn_test::HttpServer& s, const std::string& r, std::string b) {
         b[b.size() / 2] ^= 0x5a;
         s.Serve(r, b);
       }},
      {"cut short", [](vorn_test::HttpServer& s, const std::string& r, std::string b) { s.Serve(r, b.substr(0, 10)); }},
      {"longer than listed", [](vorn_test::HttpServer& s, const std::string& r, std::string b) { s.Serve(r, b + "x"); }},
      {"empty", [](vorn_test::HttpServer& s, const std::string& r, std::string) { s.Serve(r, ""); }},
      {"not found", [](vorn_test::HttpServer& s, const std::string& r, std::string) { s.Serve(r, "gone", 404); }},
      {"dropped mid-body",
       [](vorn_test::HttpServer& s, const std::string& r, std::string b) { s.Drop(r, b.size(), b.size() / 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vorn_test::HttpServer server;
    DemoInstall install;
    install.ServeContentFrom(server);
    c.serve(server, install.BoardRoute(), install.BoardBytes());

    const DemoRun run = RunDemo(install);

    EXPECT_LT(run.frames, kFrameLimit) << "the demo did not quit";
    EXPECT_TRUE(run.Said("download of news/board.bytes failed, nothing replaced"));
    EXPECT_TRUE(run.Said("news board not loaded"));
    EXPECT_FALSE(fs::exists(install.DownloadedBoard()));
    EXPECT_FALSE(install.LeftTempFiles());
    EXPECT_TRUE(install.Prefs().contains(kMarker));
  }
}

TEST(DemoUpdatePath, ADamagedDownloadLeavesTheCopyInPlaceAndTheNextStartGetsTheGoodOne) {
  vorn_test::HttpServer server;
  DemoInstall install;
  install.ServeContentFrom(server);
  install.AsInterruptedUpgrade("the copy already in place");
  std::string damaged = install.BoardBytes();
  damaged[0] ^= 0x01;
  server.Serve(install.BoardRoute(), damaged);

  const DemoRun refused = RunDemo(install);
  EXPECT_TRUE(refused.Said("download of news/board.bytes failed"));
  EXPECT_EQ(vorn_test::TempDir::Read(install.DownloadedBoard()), "the copy already in place");
  EXPECT_FALSE(install.LeftTempFiles());
  EXPECT_TRUE(install.Prefs().contains(kMarker));

  server.Serve(install.BoardRoute(), install.BoardBytes());
  const DemoRun retried = RunDemo(install);
  EXPECT_TRUE(retried.Said("news/board loaded from news/board.bytes"));
  EXPECT_EQ(vorn_test::TempDir::Read(install.DownloadedBoard()), install.BoardBytes());
  EXPECT_FALSE(install.Prefs().contains(kMarker));
  EXPECT_EQ(server.hits(install.BoardRoute()), 2);
}

}  // namespace
