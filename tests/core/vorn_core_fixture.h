#pragma once
// An engine whose downloaded resources and data live in a temp folder and
// whose installed package is a folder served by the package reader, with
// the stream-preferences store enabled and saving to its file.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/stream_prefs.h"
#include "core/vorn_def.h"
#include "ext/pkgreader/package_reader.h"
#include "kiln/engine.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vorn_test {

// One resource of a version list; `extra` is a member the client does not read.
struct ListEntry {
  std::string path;
  std::string md5;
  int type = 0;
};

inline std::string VersionList(const std::vector<ListEntry>& entries) {
  nlohmann::ordered_json resources = nlohmann::ordered_json::array();
  for (const ListEntry& e : entries)
    resources.push_back({{"path", e.path}, {"md5", e.md5}, {"type", e.type}, {"res", "r/" + e.path},
                         {"size", 10}, {"extra", {{"kept", true}}}});
  return nlohmann::ordered_json{{"resources", resources}}.dump();
}

class VornCoreFixture : public ::testing::Test {
 protected:
  VornCoreFixture() {
    auto& app = engine.application();
    app.persistentDataPath = (dir / "data").string();
    app.dataPath = (dir / "pkg").string();
    app.streamingAssetsPath = "jar:file://" + app.dataPath + "!/assets";
    app.version = "1.3.0";
    vorn::VornDef::InitResSetting();
    std::filesystem::create_directories(dir / "pkg");
    auto served = ext::pkgreader::PackageReader::Instance().Serve(dir / "pkg");
    EXPECT_TRUE(served.has_value()) << served.error();
    engine.prefs().Open(dir / "prefs.json");
    store().SetEnabled(true);
    store().Load();
  }
  ~VornCoreFixture() override { ext::pkgreader::PackageReader::Instance().Stop(); }

  vorn::StreamPrefs& store() { return vorn::StreamPrefs::Instance(); }
  kiln::PlayerPrefs& prefs() { return engine.prefs(); }

  std::filesystem::path Res(const std::string& p) const {
    return vorn::VornDef::DataResPathNoFileProtocol() + p;
  }
  std::filesystem::path Data(const std::string& p) const { return vorn::VornDef::DataPath() + "/" + p; }
  void Put(const std::filesystem::path& file, const std::string& body) const {
    std::filesystem::create_directories(file.parent_path());
    dir.Write(std::filesystem::relative(file, dir.path()).string(), body);
  }
  void PutPackageList(const std::string& text, const std::string& name = "version.json") const {
    Put(dir / "pkg/Bundles/Android" / name, text);
  }
  static bool Exists(const std::filesystem::path& p) { return std::filesystem::exists(p); }
  // The names directly in a folder.
  static std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
    return names;
  }

  TempDir dir;
  kiln::Engine engine;
  LogCapture errors{engine, {kiln::LogType::Error}};
};

}  // namespace vorn_test
