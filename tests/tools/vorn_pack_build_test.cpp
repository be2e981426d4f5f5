/*
 * Builds packages from small source trees in a temporary folder and checks what comes out. Most
 * tests write files under src, call Build with a source, an output, a platform and an asset
 * prefix, then read version.json or load the bundles through a kiln engine, as a client would. The
 * rest feed Build bad input, links or write faults, and check both the BuildError text and what is
 * left on disk. The build result also carries each package's digest and dependencies.
 */
#include "package_builder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <iterator>
#include <map>

#include "kiln/animation.h"
#include "kiln/assets/text_asset.h"
#include "kiln/engine.h"
#include "kiln/file_system.h"
#include "kiln/packages/asset_bundle.h"
#include "kiln/packages/asset_bundle_manifest.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using vorn::pack::Build;
using vorn::pack::BuildError;

// A folder's path in lower case plus ".bytes" names its package, so src/UI/Icons gives
// ui/icons.bytes. The manifest bundle takes the platform's name, here "Windows", and is listed
// like any package. A package marked lazy has type 4, the others type 1.
TEST(VornPackBuild, VersionFileListsEveryPackageWithSizeAndMd5) {
  vorn_test::TempDir dir;
  dir.Write("src/Common/a.txt", "a");
  dir.Write("src/UI/Icons/b.txt", "b");
  dir.Write("src/UI/Icons/.hidden", "skip me");
  dir.Write("src/Later/c.txt", "c");
  dir.Write("src/Later/package.json", R"({"lazy": true, "dependencies": ["common.bytes"]})");
  auto result = Build({dir / "src", dir / "out", "Windows", "assets"});

  json version = json::parse(vorn_test::TempDir::Read(dir / "out/version.json"));
  ASSERT_TRUE(version["resources"].is_array());
  std::vector<std::string> paths;
  for (const json& e : version["resources"]) {
    std::string path = e["path"];
    paths.push_back(path);
    std::string bytes = vorn_test::TempDir::Read(dir / "out" / path);
    EXPECT_EQ(e["size"].get<uint64_t>(), bytes.size()) << path;
    // Size and digest are taken from the file as it lies on disk, so the list must describe the
    // finished bytes and not the source files.
    EXPECT_EQ(e["md5"], vorn::pack::Md5Hex({bytes.begin(), bytes.end()})) << path;
    EXPECT_EQ(e["res"], path);
    EXPECT_EQ(e["type"].get<int>(), path == "later.bytes" ? 4 : 1) << path;
  }
  // The order of the list is part of the check; in byte order the capital W comes before the
  // lower-case names.
  EXPECT_EQ(paths, (std::vector<std::string>{"Windows", "common.bytes", "later.bytes", "ui/icons.bytes"}));

  kiln::Engine engine;
  auto* manifest_bundle = kiln::AssetBundle::LoadFromFile(engine, (dir / "out/Windows").string());
  ASSERT_NE(manifest_bundle, nullptr);
  auto* manifest = manifest_bundle->LoadAsset<kiln::AssetBundleManifest>("AssetBundleManifest");
  ASSERT_NE(manifest, nullptr);
  // This dependency comes from package.json alone: c.txt refers to no other asset.
  EXPECT_EQ(manifest->GetDirectDependencies("later.bytes"), std::vector<std::string>{"common.bytes"});
  auto* icons = kiln::AssetBundle::LoadFromFile(engine, (dir / "out/ui/icons.bytes").string());
  ASSERT_NE(icons, nullptr);
  // The asset name is the prefix passed to Build plus the lower-case source path. The dot file
  // beside b.txt must not appear.
  EXPECT_EQ(icons->GetAllAssetNames(), std::vector<std::string>{"assets/ui/icons/b.txt"});
}

// The content folder stands in for the content server: what is downloaded
// on demand lies there under its name and digest and is not installed.
TEST(VornPackBuild, LazyPackagesGoToTheContentFolderUnderTheirDigest) {
  vorn_test::TempDir dir;
  dir.Write("src/Common/a.txt", "a");
  dir.Write("src/News/Board/b.txt", "b");
  dir.Write("src/News/Board/package.json", R"({"lazy": true})");
  vorn::pack::BuildOptions options{dir / "src", dir / "out", "Android", "assets"};
  // With a content folder set, lazy packages go there. Without one, as in the test above,
  // later.bytes is written to the output folder with the rest.
  options.content = dir / "content";
  auto result = Build(options);

  json version = json::parse(vorn_test::TempDir::Read(dir / "out/version.json"));
  std::map<std::string, json> listed;
  for (const json& e : version["resources"]) listed[e["path"]] = e;
  // Checked before the lookup below, because operator[] on the map would add an empty entry for a
  // missing path.
  ASSERT_EQ(listed.count("news/board.bytes"), 1u);
  const json& lazy = listed["news/board.bytes"];
  EXPECT_EQ(lazy["type"].get<int>(), 4);
  EXPECT_FALSE(fs::exists(dir / "out/news/board.bytes"));
  // The served name is the listed path, a dot and the digest, so changed contents get a new name.
  const fs::path served = dir / "content" / ("news/board.bytes." + lazy["md5"].get<std::string>());
  ASSERT_TRUE(fs::exists(served));
  const std::string bytes = vorn_test::TempDir::Read(served);
  EXPECT_EQ(lazy["md5"], vorn::pack::Md5Hex({bytes.begin(), bytes.end()}));
  EXPECT_EQ(lazy["size"].get<uint64_t>(), bytes.size());
  // Installed packages stay in the output folder only.
  EXPECT_TRUE(fs::exists(dir / "out/common.bytes"));
  EXPECT_TRUE(fs::exists(dir / "out/Android"));
  // The iterator does not go into subfolders, so the one entry is the "news" folder; an installed
  // package put here by mistake would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "content"), fs::directory_iterator()), 1);
}

TEST(VornPackBuild, AnimatorControllersLoadAsControllers) {
  vorn_test::TempDir dir;
  dir.Write("src/anims/hero.controller", R"({"layers": []})");
  Build({dir / "src", dir / "out", "Android", "assets"});
  kiln::Engine engine;
  auto* anims = kiln::AssetBundle::LoadFromFile(engine, (dir / "out/anims.bytes").string());
  ASSERT_NE(anims, nullptr);
  // The asset is asked for by its file name without folder or extension, and as a controller type,
  // so a file packed as plain text would not be found this way.
  auto* controller = anims->LoadAsset<kiln::RuntimeAnimatorController>("hero");
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->name(), "hero");
}

// Two builds into different folders must agree in every digest, so neither the output path nor
// anything that varies between runs may get into the bytes.
TEST(VornPackBuild, SameInputGivesTheSameBytes) {
  vorn_test::TempDir dir;
  dir.Write("src/a/x.txt", "same");
  auto first = Build({dir / "src", dir / "out1", "Android", "assets"});
  auto second = Build({dir / "src", dir / "out2", "Android", "assets"});
  ASSERT_EQ(first.packages.size(), second.packages.size());
  for (size_t i = 0; i < first.packages.size(); ++i) EXPECT_EQ(first.packages[i].md5, second.packages[i].md5);
}

// No package.json is written here: the dependencies come from the references inside the files. The
// material names a texture in base, and the prefab names the material through "$asset", which
// gives the chain top, mid, base.
TEST(VornPackBuild, AllDependenciesComeInLoadOrder) {
  vorn_test::TempDir dir;
  dir.Write("src/base/t.txt", "t");
  dir.Write("src/mid/m.mat", R"({"textures": {"_MainTex": "assets/base/t.txt"}})");
  dir.Write("src/top/p.prefab",
            R"({"components": [{"type": "X", "properties": {"m": {"$asset": "assets/mid/m.mat"}}}]})");
  auto result = Build({dir / "src", dir / "out", "Android", "assets"});
  for (const auto& p : result.packages)
    if (p.name == "top.bytes") {
      EXPECT_EQ(p.dependencies, std::vector<std::string>{"mid.bytes"});
      // The direct list holds only mid. The full list adds base and puts it first, since mid needs
      // it loaded already.
      EXPECT_EQ(p.all_dependencies, (std::vector<std::string>{"base.bytes", "mid.bytes"}));
    }
}

// Each case is a source tree and a piece of the message its BuildError must hold, so that the user
// learns which file or rule stopped the build.
TEST(VornPackBuild, BadInputFailsBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    const char* expected;
  } cases[] = {
      {"broken picture", {{"a/x.png", "\x89PNG\r\n\x1a\n..."}}, "x.png"},
      {"broken template", {{"a/x.prefab", R"({"layer": 40})"}}, "layer"},
      {"not a WAV", {{"a/x.wav", "noise"}}, "RIFF"},
      {"animator controller that is no object", {{"a/x.controller", "[1, 2]"}}, "JSON object"},
      {"animator controller that is no JSON", {{"a/x.controller", "{"}}, "not valid JSON"},
      {"bad options file", {{"a/x.txt", "x"}, {"a/package.json", "[1"}}, "package.json"},
      {"unknown dependency",
       {{"a/x.txt", "x"}, {"a/package.json", R"({"dependencies": ["b.bytes"]})"}},
       "unknown package"},
      {"cycle",
       {{"a/x.txt", "x"},
        {"a/package.json", R"({"dependencies": ["b.bytes"]})"},
        {"b/y.txt", "y"},
        {"b/package.json", R"({"dependencies": ["a.bytes"]})"}},
       "cycle"},
      {"name leaving the output", {{"a/x.txt", "x"}, {"a/package.json", R"({"name": "../../evil.bytes"})"}}, ".."},
      {"name only one platform reads",
       {{"a/x.txt", "x"}, {"a/package.json", R"({"name": "ui\\evil.bytes"})"}},
       "backslash"},
      {"asset name with a NUL",
       {{"a/x.txt", "x"}, {"a/package.json", R"({"assets": {"x.txt": {"name": "x\u0000.png"}}})"}},
       "NUL"},
      {"two folders, one name",
       {{"a/x.txt", "x"}, {"b/y.txt", "y"}, {"b/package.json", R"({"name": "a.bytes"})"}},
       "two folders"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vorn_test::TempDir dir;
    for (const auto& [name, contents] : c.files) dir.Write("src/" + name, contents);
    try {
      Build({dir / "src", dir / "out", "Android", "assets"});
      ADD_FAILURE() << "built";
    } catch (const BuildError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    // The output folder is not made beforehand, so its absence shows that the checks ran ahead of
    // the first write. Faults such as a cycle or two folders with one name show only once several
    // packages are known.
    EXPECT_FALSE(fs::exists(dir / "out")) << "nothing written";
  }
}

// Links in the output folder once led writes elsewhere, and a dangling one
// failed with errno's "File exists": writes stay beneath the output folder,
// and a refusal says which link is in the way.
TEST(VornPackBuild, WritesOnlyBeneathTheOutputFolder) {
  const struct {
    const char* what;
    const char* link_to;  // under the test folder
    const char* expected;
  } cases[] = {
      {"dangling folder link", "nowhere", "\"ui\" is a link to a folder that does not exist"},
      {"folder link out", "elsewhere", "\"ui\" is a link that leads outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vorn_test::TempDir dir;
    dir.Write("src/UI/Icons/b.txt", "b");
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "elsewhere");
    // The package ui/icons.bytes has to go through out/ui, so putting the link at that spot forces
    // the build to meet it.
    fs::create_directory_symlink(dir / c.link_to, dir / "out/ui");
    try {
      Build({dir / "src", dir / "out", "Android", "assets"});
      ADD_FAILURE() << "built";
    } catch (const BuildError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("File exists"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    // For the dangling link, creating the missing target would also be a write outside the output
    // folder.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
  }
}

// The words looked for are the file's name and the keys of its entries, so a renamed key has to be
// renamed in the help as well.
TEST(VornPackBuild, HelpDocumentsTheVersionFile) {
  std::string help = vorn::pack::HelpText();
  for (const char* word : {"version.json", "\"resources\"", "\"md5\"", "\"size\"", "\"type\"", "\"res\"", "\"path\""})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace

namespace {

// The first build leaves a good output folder. The source of b then changes, and each round fails
// one write: first the package, then the version file. Both times version.json must keep its old
// text, so that a client never reads a list from a build that failed.
TEST(VornPackBuild, WriteFailuresFailTheBuildAndKeepTheOldVersionFile) {
  vorn_test::TempDir dir;
  dir.Write("src/a/x.txt", "x");
  dir.Write("src/b/y.txt", "y");
  Build({dir / "src", dir / "out", "Android", "assets"});
  const std::string old_version = vorn_test::TempDir::Read(dir / "out/version.json");
  dir.Write("src/b/y.txt", "changed");

  for (const char* target : {"b.bytes", "version.json"}) {
    SCOPED_TRACE(target);
    // The fault belongs to this FileSystem, which reaches Build through its last option; the first
    // build and the test's own writes do not go through it.
    kiln::FileSystem files;
    files.InjectFault({kiln::FileOp::Write, target, 0, 1, 3, std::errc::no_space_on_device});
    try {
      Build({dir / "src", dir / "out", "Android", "assets", &files});
      ADD_FAILURE() << "built";
    } catch (const BuildError& e) {
      EXPECT_NE(std::string(e.what()).find("cannot write"), std::string::npos) << e.what();
    }
    EXPECT_EQ(vorn_test::TempDir::Read(dir / "out/version.json"), old_version);
    // The package that failed to write is still the old, whole one.
    kiln::Engine engine;
    auto* b = kiln::AssetBundle::LoadFromFile(engine, (dir / "out/b.bytes").string());
    ASSERT_NE(b, nullptr);
    // A package cut off in the middle of a write would fail to load or lack this asset.
    EXPECT_NE(b->LoadAsset("y"), nullptr);
  }
}

}  // namespace
