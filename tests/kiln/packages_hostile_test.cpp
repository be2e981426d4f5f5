/*
 * Builds broken or dishonest packages in memory and checks that each is refused at the right
 * layer: when the package opens, when one asset loads, or when a manifest is parsed. Index writes
 * the list of assets, Package zips it together with the entries, and the vorn_test helpers then
 * alter the finished archive so that its headers lie. The result goes through
 * AssetBundle::LoadFromMemory, and the tests compare the returned reason, the captured error lines
 * and the peak allocation. The captured errors belong to the fixture, so a loop over rows has to
 * clear them before each row.
 */
#include "kiln/packages/asset_bundle.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <nlohmann/json.hpp>

#include "kiln/assets/asset_decoder.h"
#include "kiln/assets/asset_types.h"
#include "kiln/engine.h"
#include "kiln/packages/asset_bundle_manifest.h"
#include "kiln/packages/package_limits.h"
#include "packages_fixture.h"
#include "support/alloc_meter.h"
#include "support/hostile_zip.h"

namespace {
using namespace kiln;
using nlohmann::json;
using vorn_test::BuildZip;
using vorn_test::ZipEntry;

std::vector<uint8_t> AsBytes(const std::string& s) { return {s.begin(), s.end()}; }

// Nested(3) gives "[[[]]]". The brackets balance, so the text stays well-formed JSON however deep
// it goes.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// "index.json" listing `assets` as {name, type}, each in a file of its name.
std::string Index(const std::vector<std::pair<std::string, std::string>>& assets, const std::string& name = "pkg") {
  // Starts as an explicit array so that an empty asset list is written as [] and not as null.
  json list = json::array();
  for (const auto& [asset, type] : assets) list.push_back({{"name", asset}, {"file", asset}, {"type", type}});
  return json{{"name", name}, {"assets", list}}.dump();
}

// A package of text assets plus whatever else a row adds.
std::string Package(std::vector<ZipEntry> files, const std::string& index) {
  // The vector is taken by value, so putting the index in front leaves the caller's entries as
  // they were.
  files.insert(files.begin(), ZipEntry{"index.json", index});
  return BuildZip(files);
}

using PackagesHostile = packages_fixture::EngineWithErrors;

// One package that must not open. The archive comes from a function, so it is built only when its
// row runs, and `expected` needs to be just a part of the reported reason.
struct OpenRow {
  const char* what;
  std::function<std::string()> make;
  std::string expected;
};

// Each row must fail the open with a reason that says what is wrong, must
// not crash, and must not allocate for what a header claims.
TEST_F(PackagesHostile, LyingPackagesFailToOpen) {
  const std::string good_index = Index({{"a.txt", "TextAsset"}});
  std::string big_index = good_index;
  // The padding goes right after the opening brace, where JSON allows blanks, so only the size is
  // wrong: 5 << 20 is 5242880 spaces, more than the limit of 4194304.
  big_index.insert(1, std::string(5 << 20, ' '));
  const OpenRow rows[] = {
      {"options nested 100,000 deep",
       [] {
         return Package({{"a.txt", "a"}}, R"({"name": "pkg", "assets": [{"name": "a.txt", "file": "a.txt",
             "type": "TextAsset", "options": {"deep": )" + Nested(100000) + "}}]}");
       },
       "index.json nests deeper than 32 levels"},
      {"index.json over its cap", [&] { return Package({{"a.txt", "a"}}, big_index); },
       "entry \"index.json\" claims " + std::to_string(big_index.size()) + " bytes, over the limit of 4194304"},
      {"index.json claims 900 MiB",
       [&] {
         auto z = Package({{"a.txt", "a"}}, good_index);
         // 900 << 20 is 943718400, the number in the expected reason, while the stored index
         // remains a few dozen bytes of JSON.
         vorn_test::SetDeclaredSize(z, "index.json", 900u << 20);
         return z;
       },
       "entry \"index.json\" claims 943718400 bytes but stores"},
      {"unknown asset type", [] { return Package({{"a.txt", "a"}}, Index({{"a.txt", "Frobnicator"}})); },
       "asset \"a.txt\" has the unknown type \"Frobnicator\""},
      {"NUL in a file name",
       [] {
         // The length of 10 is needed: 5 characters, the NUL, then 4 more. Without it the string
         // would end at the NUL and become "a.txt", which is an entry this package really has.
         json index = {{"name", "pkg"},
                       {"assets", {{{"name", "a"}, {"file", std::string("a.txt\0../x", 10)}, {"type", "TextAsset"}}}}};
         return Package({{"a.txt", "a"}}, index.dump());
       },
       "names a file no package may hold: \"a.txt\\0../x\": NUL in path"},
      {"two entries with one name",
       [&] {
         auto z = Package({{"a.txt", "a"}, {"b.txt", "b"}}, good_index);
         // The index lists only a.txt, so the clash is between archive entries and not between
         // listed assets.
         vorn_test::RenameEntry(z, "b.txt", "a.txt");
         return z;
       },
       "two entries are named \"a.txt\""},
      {"stored size beyond the file",
       [&] {
         auto z = Package({{"a.txt", "a"}}, good_index);
         vorn_test::SetStoredSize(z, "a.txt", 0x7fffffff);
         return z;
       },
       "more than the whole archive holds"},
  };
  for (const OpenRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Without this the count of one error line below would include the lines of earlier rows.
    errors.clear();
    std::vector<uint8_t> bytes = AsBytes(row.make());
    // Read before the move below, which leaves `bytes` without dependable contents.
    const size_t input = bytes.size();
    std::string error;
    // Starts after the archive is built, so the building does not count towards the peak.
    vorn_test::AllocMeter meter;
    EXPECT_EQ(AssetBundle::LoadFromMemory(engine, std::move(bytes), &error), nullptr);
    // The allowance grows with the bytes really supplied, not with the claimed ones: a 1,000-byte
    // archive may peak at 69,536 bytes, far below the 943718400 one row claims.
    EXPECT_LT(meter.peak_above_start(), 64 * 1024 + 4 * input);
    EXPECT_NE(error.find(row.expected), std::string::npos) << error;
    EXPECT_EQ(errors.size(), 1u);
  }
  // A refused package must not stay registered with the engine either.
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles(engine).empty());
}

// Each entry of 600 bytes fits the limit of 1000 alone. Together they declare at least 1200, so it
// is the sum over the entries that gets the package refused.
TEST_F(PackagesHostile, APackageDeclaringMoreThanItsBudgetIsRefused) {
  PackageLimits::Of(engine).max_package_bytes = 1000;
  const std::string index = Index({{"a.txt", "TextAsset"}, {"b.txt", "TextAsset"}});
  std::string error;
  EXPECT_EQ(AssetBundle::LoadFromMemory(
                engine, AsBytes(Package({{"a.txt", std::string(600, 'a')}, {"b.txt", std::string(600, 'b')}}, index)),
                &error),
            nullptr);
  // The reason is checked in two pieces, which leaves the text between them free to change.
  EXPECT_NE(error.find("is too large: its entries declare"), std::string::npos) << error;
  EXPECT_NE(error.find("over the limit of 1000"), std::string::npos) << error;
  // Under the budget the same kind of package opens.
  EXPECT_NE(AssetBundle::LoadFromMemory(engine, AsBytes(Package({{"a.txt", "a"}, {"b.txt", "b"}}, index))), nullptr);
}

// Eight entries of zeros that each unpack about 1000:1: before, LoadAllAssets
// allocated them all and died of std::bad_alloc.
class RatioBombs : public PackagesHostile {
 protected:
  // The eight entries declare 32 MiB in total, yet the package is expected to open: the ratio is
  // checked when an asset loads. ok.txt is listed first to show that a healthy asset survives
  // beside them. GoogleTest's ASSERT macros can't be used in a constructor, so each test checks
  // `bundle` itself before using it.
  RatioBombs() {
    std::vector<std::pair<std::string, std::string>> assets{{"ok.txt", "TextAsset"}};
    std::vector<ZipEntry> files{{"ok.txt", "fine"}};
    for (int i = 0; i < 8; ++i) {
      const std::string name = "zeros" + std::to_string(i) + ".txt";
      assets.emplace_back(name, "TextAsset");
      files.push_back({name, std::string(4 << 20, '\0'), true});
    }
    bundle = AssetBundle::LoadFromMemory(engine, AsBytes(Package(files, Index(assets))));
  }
  AssetBundle* bundle = nullptr;
};

TEST_F(RatioBombs, LoadAllAssetsHandsBackTheFailedEntriesBesideTheObjects) {
  ASSERT_NE(bundle, nullptr);
  vorn_test::AllocMeter meter;
  AssetLoadResult result = bundle->TryLoadAllAssets();
  // The bound of 1 MiB is smaller than a single 4 MiB entry, so the refusal has to come before
  // even one of them is unpacked in full.
  EXPECT_LT(meter.peak_above_start(), size_t{1} << 20);
  ASSERT_EQ(result.objects.size(), 1u);
  EXPECT_EQ(result.objects[0]->name(), "ok");
  EXPECT_FALSE(result.whole());
  // Failures are reported under the file name with its extension, while the loaded object above is
  // called plain "ok".
  ASSERT_EQ(result.failed.size(), 8u);
  EXPECT_EQ(result.failed[0].name, "zeros0.txt");
  EXPECT_NE(result.failed[0].reason.find("more than 200 times as many"), std::string::npos) << result.failed[0].reason;
  EXPECT_EQ(errors.size(), 8u) << "each failure is still logged";
  // What the engine's callers receive is unchanged: the objects alone.
  EXPECT_EQ(bundle->LoadAllAssets().size(), 1u);
}

TEST_F(RatioBombs, AnAsyncLoadTellsItsFailedEntriesToo) {
  ASSERT_NE(bundle, nullptr);
  auto request = bundle->LoadAllAssetsAsync();
  // The request completes during a step, so its results are read only afterwards.
  engine.step(0.02);
  ASSERT_TRUE(request->isDone());
  EXPECT_FALSE(request->failed()) << "a partial load still completes";
  EXPECT_EQ(request->allAssets().size(), 1u);
  EXPECT_EQ(request->failedEntries().size(), 8u);
  auto whole = bundle->LoadAssetAsync("ok");
  engine.step(0.02);
  EXPECT_NE(whole->asset(), nullptr);
  EXPECT_TRUE(whole->failedEntries().empty());
}

// The PNG header of a picture of `width` x `height`, with no pixels: stb
// reads only the header to tell the size.
std::string PngHeader(uint32_t width, uint32_t height) {
  // PNG stores its numbers with the highest byte first, the reverse of the WAV helper in the
  // fixture.
  auto be32 = [](uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  // The header chunk holds 13 bytes: two sizes of 4 and these 5. They include zeros, hence the
  // explicit length. Depth 8 with colour type 6 means RGBA, 4 bytes a pixel, so 16000 x 16000
  // needs 1024000000 bytes.
  png += be32(13) + "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\0\0\0", 5) + be32(0);
  png += be32(4) + "IDAT" + "\x78\x9c\x03\x00" + be32(0);
  return png;
}

// One asset file that must fail to decode. `type` is written to the index and picks the decoder,
// `contents` becomes the file, and `expected` is a part of the failure's reason.
struct LoadRow {
  const char* what;
  std::string type;
  std::string contents;
  std::string expected;
};

// Asset files that would crash or balloon their decoder fail that one load.
TEST_F(PackagesHostile, HostileAssetFilesFailTheirLoadOnly) {
  // Asset files may nest to 600 levels, where the index and the manifest stop at 32, so these rows
  // go through a different limit than the one for opening.
  const LoadRow rows[] = {
      {"material nested 100,000 deep", "Material", R"({"floats": )" + Nested(100000) + "}",
       "the file nests deeper than 600 levels"},
      {"mesh nested 100,000 deep", "Mesh", R"({"vertices": )" + Nested(100000) + "}",
       "the file nests deeper than 600 levels"},
      {"animator controller nested 100,000 deep", "RuntimeAnimatorController",
       R"({"layers": )" + Nested(100000) + "}", "the file nests deeper than 600 levels"},
      {"animator controller that is a list", "RuntimeAnimatorController", "[1, 2]",
       "an animator controller is a JSON object"},
      {"picture claiming 16000 x 16000", "Texture2D", PngHeader(16000, 16000),
       "picture of 16000x16000 needs 1024000000 bytes, over the limit of 268435456"},
  };
  int n = 0;
  for (const LoadRow& row : rows) {
    SCOPED_TRACE(row.what);
    errors.clear();
    const std::string name = "asset" + std::to_string(n);
    // Bundles of earlier rows stay open in the same engine, so each package gets a name of its
    // own. `n` is raised only here, after the asset's name was made from it: the first row has
    // asset0 in pkg0.
    AssetBundle* bundle = AssetBundle::LoadFromMemory(
        engine, AsBytes(Package({{name, row.contents}, {"ok.txt", "ok"}},
                                Index({{name, row.type}, {"ok.txt", "TextAsset"}}, "pkg" + std::to_string(n++)))));
    ASSERT_NE(bundle, nullptr);
    vorn_test::AllocMeter meter;
    AssetLoadResult result = bundle->TryLoadAllAssets();
    // For the picture row, whose file is under 100 bytes, this allows less than 68 KB, so the
    // pixel buffer can't have been allocated before the size was refused.
    EXPECT_LT(meter.peak_above_start(), 64 * 1024 + 16 * row.contents.size());
    ASSERT_EQ(result.failed.size(), 1u);
    EXPECT_NE(result.failed[0].reason.find(row.expected), std::string::npos) << result.failed[0].reason;
    EXPECT_EQ(result.objects.size(), 1u) << "the other asset still loads";
    EXPECT_EQ(errors.size(), 1u);
  }
}

// A decoder that runs out of memory fails its load; nothing escapes the
// load call or, for an async load, the frame.
TEST_F(PackagesHostile, RunningOutOfMemoryInALoadIsALoadError) {
  // Registration has to come before the package is opened, because an index with an unknown type
  // is refused at that point. Throwing directly tests the handling without using up real memory.
  Decoders(engine).Register("Hungry", [](Engine&, const AssetSource&, std::string&) -> std::vector<Object*> {
    throw std::bad_alloc();
  });
  const std::string index = Index({{"big.bin", "Hungry"}, {"ok.txt", "TextAsset"}});
  AssetBundle* bundle =
      AssetBundle::LoadFromMemory(engine, AsBytes(Package({{"big.bin", "x"}, {"ok.txt", "ok"}}, index)));
  ASSERT_NE(bundle, nullptr);
  // Declared outside the macro below, which runs its statement in a block of its own.
  AssetLoadResult result;
  EXPECT_NO_THROW(result = bundle->TryLoadAllAssets());
  ASSERT_EQ(result.failed.size(), 1u);
  EXPECT_NE(result.failed[0].reason.find("not enough memory"), std::string::npos) << result.failed[0].reason;
  auto request = bundle->LoadAssetAsync("big");
  EXPECT_NO_THROW(engine.step(0.02));
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->asset(), nullptr);
  EXPECT_EQ(request->failedEntries().size(), 1u);
}

// Parse works on text alone, so no engine or fixture is needed. It returns either a manifest or a
// reason, and error() is read only once has_value() is known to be false.
TEST(PackageManifestHostile, MalformedManifestsAreRefusedWithTheirReason) {
  const struct {
    const char* what;
    std::string text;
    const char* expected;
  } rows[] = {
      {"nested 100,000 deep", R"({"packages": )" + Nested(100000) + "}", "manifest nests deeper than 32 levels"},
      {"not JSON", "{nope", "manifest is not valid JSON"},
      {"hash not a text", R"({"packages": [{"name": "a", "hash": 5}]})", "package \"a\": \"hash\" must be a text"},
      {"dependencies not names", R"({"packages": [{"name": "a", "dependencies": [1]}]})",
       "package \"a\": dependencies must be lists of names"},
      {"listed twice", R"({"packages": [{"name": "a"}, {"name": "a"}]})", "package \"a\" listed twice"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    auto parsed = AssetBundleManifest::Parse(row.text);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_NE(parsed.error().find(row.expected), std::string::npos) << parsed.error();
  }
  // Package "a" depends on "b", which is listed after it, so the order of the list must not
  // matter.
  auto good = AssetBundleManifest::Parse(R"({"packages": [{"name": "a", "dependencies": ["b"]}, {"name": "b"}]})");
  ASSERT_TRUE(good.has_value()) << good.error();
  EXPECT_EQ(good->size(), 2u);
}

}  // namespace
