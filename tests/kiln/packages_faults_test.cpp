/*
 * Gives AssetBundle packages that are damaged, duplicated or placed inside an application package,
 * and checks what is refused and when. Opening checks the archive, its index and that the indexed
 * files exist; the contents of an entry are checked only when that asset is loaded, so one bad
 * entry need not spoil the rest. Patched makes altered copies, leaving the built package as it
 * was. The base fixture collects reported errors in a list, which tests clear before counting.
 * Copies made from one package share its name, so one must be unloaded before the next can open.
 */
#include "kiln/packages/asset_bundle.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>

#include "kiln/assets/asset_types.h"
#include "kiln/packages/package_index.h"
#include "kiln/packages/zip_archive.h"
#include "packages_fixture.h"

namespace {
using namespace kiln;
using packages_fixture::Fixture;

std::string ReadBytes(const std::filesystem::path& p) { return vorn_test::TempDir::Read(p); }
std::vector<uint8_t> AsBytes(const std::string& s) { return {s.begin(), s.end()}; }

// Rewrites one entry of a package (or removes it, for an empty value).
std::string Patched(const std::string& package, const std::string& out_path, const std::string& entry,
                    const std::optional<std::string>& contents) {
  // Works on a copy, because tests go on to use the built package itself.
  std::filesystem::copy_file(package, out_path, std::filesystem::copy_options::overwrite_existing);
  int code = 0;
  zip_t* z = zip_open(out_path.c_str(), 0, &code);
  EXPECT_NE(z, nullptr);
  // Gives -1 when there is no such entry, in which case there is nothing to delete.
  zip_int64_t i = zip_name_locate(z, entry.c_str(), 0);
  if (contents) {
    // The final 0 leaves the buffer with the caller, and libzip reads it only in zip_close, so
    // contents has to outlive that call.
    zip_source_t* src = zip_source_buffer(z, contents->data(), contents->size(), 0);
    zip_file_add(z, entry.c_str(), src, ZIP_FL_OVERWRITE);
  } else if (i >= 0) {
    zip_delete(z, static_cast<zip_uint64_t>(i));
  }
  // Replacements and deletions are written to disk only here; until then the file is still the
  // plain copy.
  EXPECT_EQ(zip_close(z), 0);
  return out_path;
}

class PackageFaults : public packages_fixture::EngineWithErrors {
 protected:
  Fixture fx{engine};
};

TEST_F(PackageFaults, OpeningAnOpenPackageAgainIsRefused) {
  AssetBundle* first = AssetBundle::LoadFromFile(engine, fx.Package("common.bytes"));
  ASSERT_NE(first, nullptr);
  std::string error;
  // From another copy of the file too: the package name is what counts.
  auto copy = (fx.dir / "copy.bytes").string();
  std::filesystem::copy_file(fx.Package("common.bytes"), copy);
  EXPECT_EQ(AssetBundle::LoadFromFile(engine, copy, &error), nullptr);
  EXPECT_NE(error.find("another AssetBundle with the same files is already loaded"), std::string::npos) << error;
  // No error string is passed here, yet the refusal is still reported, so the list holds two
  // errors.
  EXPECT_EQ(AssetBundle::LoadFromMemory(engine, AsBytes(ReadBytes(fx.Package("common.bytes")))), nullptr);
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(engine).size(), 1u);
  EXPECT_NE(first->LoadAsset("base"), nullptr) << "the open one is untouched";
}

TEST_F(PackageFaults, DamagedPackagesFailToOpenWithAClearError) {
  const std::string good = ReadBytes(fx.Package("ui/icons.bytes"));
  const std::string pkg = fx.Package("ui/icons.bytes");
  // The file is made by a function, so each damaged copy is written only when its case runs. The
  // expected text is a fragment of the message.
  struct Case {
    const char* what;
    std::function<std::string()> make;  // the file to open
    const char* expected;
  } cases[] = {
      {"missing file", [&] { return (fx.dir / "nothing.bytes").string(); }, "Unable to open archive file"},
      {"empty file", [&] { return fx.dir.Write("empty.bytes", "").string(); }, "Unable to open archive file"},
      {"not a zip", [&] { return fx.dir.Write("garbage.bytes", std::string(500, 'x')).string(); },
       "Unable to open archive file"},
      {"truncated to half", [&] { return fx.dir.Write("half.bytes", good.substr(0, good.size() / 2)).string(); },
       "Unable to open archive file"},
      {"central directory cut", [&] { return fx.dir.Write("cut.bytes", good.substr(0, good.size() - 10)).string(); },
       "Unable to open archive file"},
      {"no index", [&] { return Patched(pkg, (fx.dir / "noindex.bytes").string(), "index.json", std::nullopt); },
       "no entry \"index.json\""},
      {"index not JSON", [&] { return Patched(pkg, (fx.dir / "badjson.bytes").string(), "index.json", "{oops"); },
       "index.json is not valid JSON"},
      {"index without name",
       [&] { return Patched(pkg, (fx.dir / "noname.bytes").string(), "index.json", R"({"assets": []})"); },
       "missing package \"name\""},
      {"index names a missing file",
       [&] { return Patched(pkg, (fx.dir / "missing.bytes").string(), "assets/ui/icons/sheet.png", std::nullopt); },
       "names missing file \"assets/ui/icons/sheet.png\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared in every round so that the count of exactly one below belongs to this case alone.
    errors.clear();
    std::string path = c.make(), error;
    EXPECT_EQ(AssetBundle::LoadFromFile(engine, path, &error), nullptr);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles(engine).empty());
    // The same bytes from memory fail the same way.
    std::string bytes = ReadBytes(path);
    // The missing and the empty file have no bytes to pass on, so they are tried from disk only.
    if (!bytes.empty()) {
      EXPECT_EQ(AssetBundle::LoadFromMemory(engine, AsBytes(bytes)), nullptr);
    }
  }
  // The intact package has the same name as its damaged copies, so a name kept by a failed open
  // would make this one be refused.
  EXPECT_NE(AssetBundle::LoadFromFile(engine, pkg), nullptr) << "failed opens leave nothing behind";
}

TEST_F(PackageFaults, CorruptedEntryFailsItsLoadOnly) {
  std::string bytes = ReadBytes(fx.Package("ui/icons.bytes"));
  // Pictures are stored uncompressed: flip bytes inside the PNG's data so
  // the entry's checksum no longer matches.
  const std::string marker = "IDAT";
  // IDAT is the tag of the PNG chunk that holds the pixel data, so this finds the first picture
  // stored in the package.
  size_t at = bytes.find(marker);
  ASSERT_NE(at, std::string::npos);
  // Begins four bytes past the tag, inside the data. XOR with a value other than zero changes each
  // of the eight bytes, while the lengths stay the same and the archive's structure remains
  // intact.
  for (size_t i = at + 8; i < at + 16; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
  AssetBundle* bundle = AssetBundle::LoadFromMemory(engine, AsBytes(bytes));
  // Opening still works, since the checksum is compared only when the entry is read.
  ASSERT_NE(bundle, nullptr);
  errors.clear();
  EXPECT_EQ(bundle->LoadAsset("sheet"), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("Failed to load asset 'assets/ui/icons/sheet.png'"), std::string::npos) << errors[0];
  EXPECT_NE(bundle->LoadAsset<TextAsset>("notes"), nullptr) << "the other assets still load";
}

TEST_F(PackageFaults, BadAssetContentIsAnErrorNotACrash) {
  const std::string pkg = fx.Package("ui/icons.bytes");
  // Each case replaces one entry with content its loader cannot accept: broken JSON, a layer out
  // of range, an incomplete sound and a picture without real data.
  struct Case {
    const char* entry;
    const char* contents;
    const char* name;
  } cases[] = {
      {"assets/ui/icons/button.mat", "[not json", "button"},
      {"assets/ui/icons/panel.prefab", R"({"children": [{"layer": 99}]})", "panel"},
      {"assets/ui/icons/click.wav", "RIFF\x10\0\0\0WAVEfmt ", "click"},
      {"assets/ui/icons/sheet.png", "\x89PNG\r\n\x1a\nbroken", "sheet"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // The counter gives every copy its own file name.
    std::string path = Patched(pkg, (fx.dir / ("bad" + std::to_string(n++) + ".bytes")).string(), c.entry, c.contents);
    AssetBundle* bundle = AssetBundle::LoadFromFile(engine, path);
    // The index and the file names are still in order, so the package opens and the fault shows
    // only on loading.
    ASSERT_NE(bundle, nullptr);
    // Counted after opening, so the bundle itself is included and any difference later comes from
    // the failed load.
    size_t objects = engine.object_count();
    errors.clear();
    EXPECT_EQ(bundle->LoadAsset(c.name), nullptr);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(engine.object_count(), objects) << "nothing half-made is left";
    // The next copy has the same package name and could not be opened beside this one.
    bundle->Unload(true);
  }
}

TEST_F(PackageFaults, BadSpriteOptionsLeaveNoTextureBehind) {
  const std::string pkg = fx.Package("ui/icons.bytes");
  // The lambda first proves that the package opens, unloads it, and then reads the raw index
  // straight from the archive to be parsed and edited.
  auto index = PackageIndex::Parse([&] {
    AssetBundle* b = AssetBundle::LoadFromFile(engine, pkg);
    EXPECT_NE(b, nullptr);
    b->Unload(true);
    auto bytes = ZipArchive::OpenFile(pkg)->Read("index.json");
    return std::string(bytes->begin(), bytes->end());
  }());
  ASSERT_TRUE(index) << index.error();
  // Only the sprite list of the sheet is changed: its rectangle becomes a word where numbers
  // belong. The picture stays good, so the failure comes from the options and not from decoding.
  for (auto& e : index->assets)
    if (e.name == "assets/ui/icons/sheet.png") e.options["sprites"] = nlohmann::json::array({{{"rect", "wide"}}});
  std::string path = Patched(pkg, (fx.dir / "badsprite.bytes").string(), "index.json", index->Serialize());
  AssetBundle* bundle = AssetBundle::LoadFromFile(engine, path);
  ASSERT_NE(bundle, nullptr);
  size_t objects = engine.object_count();
  errors.clear();
  EXPECT_EQ(bundle->LoadAsset("sheet"), nullptr);
  EXPECT_EQ(errors.size(), 1u);
  // An equal count means that neither the texture nor a sprite is left over from the failed load.
  EXPECT_EQ(engine.object_count(), objects);
}

TEST_F(PackageFaults, AnEntryClaimingAHugeSizeIsRefusedNotAllocated) {
  // Works on the raw bytes, since a zip library would write the true size.
  std::string bytes = ReadBytes(fx.Package("ui/icons.bytes"));
  const std::string name = "assets/ui/icons/notes.txt";
  // Uncompressed size: offset 22 in the local header, 24 in the directory.
  auto patch = [&](const std::string& signature, size_t name_at, size_t size_at) {
    // Visits each record with the signature and changes only those carrying the wanted name. The
    // four bytes are little-endian 0x7ffffff0, just under 2 GiB, for an entry that is really a
    // short text.
    for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1))
      if (bytes.compare(at + name_at, name.size(), name) == 0) bytes.replace(at + size_at, 4, "\xf0\xff\xff\x7f");
  };
  // The name follows the fixed part of a record: 30 bytes in a local header and 46 in the
  // directory. Both places get the same size so that they agree with each other.
  patch(std::string("PK\x03\x04", 4), 30, 22);
  patch(std::string("PK\x01\x02", 4), 46, 24);
  AssetBundle* bundle = AssetBundle::LoadFromMemory(engine, AsBytes(bytes));
  ASSERT_NE(bundle, nullptr);
  errors.clear();
  EXPECT_EQ(bundle->LoadAsset("notes"), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  // The message speaks of the claimed size, which shows that the number itself was refused before
  // any data was unpacked.
  EXPECT_NE(errors[0].find("claims"), std::string::npos) << errors[0];
}

TEST_F(PackageFaults, JarPathsOpenAPackageInsideTheApplicationPackage) {
  // An application package holding the built package under assets/.
  auto apk = (fx.dir / "app.apk").string();
  int code = 0;
  zip_t* z = zip_open(apk.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  // Has to live until zip_close, because the archive is given a pointer to these bytes and not a
  // copy.
  std::string inner = ReadBytes(fx.Package("common.bytes"));
  zip_file_add(z, "assets/Bundles/common.bytes", zip_source_buffer(z, inner.data(), inner.size(), 0), 0);
  ASSERT_EQ(zip_close(z), 0);
  // The part before "!/" names the outer archive and the part after it the entry inside, which is
  // itself a whole package.
  AssetBundle* bundle = AssetBundle::LoadFromFile(engine, "jar:file://" + apk + "!/assets/Bundles/common.bytes");
  ASSERT_NE(bundle, nullptr);
  EXPECT_NE(bundle->LoadAsset<Texture2D>("base"), nullptr);
  // The outer archive is fine here, but it has no such entry, so the result is null.
  EXPECT_EQ(AssetBundle::LoadFromFile(engine, "jar:file://" + apk + "!/assets/Bundles/other.bytes"), nullptr);
}

TEST_F(PackageFaults, AFolderInTheApplicationPackagesPlaceHoldsWhatItsAssetsHold) {
  const auto app = fx.dir / "product";
  // The folder has no "assets" level: it stands for the contents of assets/, so
  // "assets/Bundles/common.bytes" is looked up as "Bundles/common.bytes" in it.
  std::filesystem::create_directories(app / "Bundles");
  std::filesystem::copy_file(fx.Package("common.bytes"), app / "Bundles" / "common.bytes");
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything links to it.
  std::ofstream(fx.dir / "outside.bytes", std::ios::binary) << ReadBytes(fx.Package("common.bytes"));
  std::filesystem::create_symlink(fx.dir / "outside.bytes", app / "Bundles" / "link.bytes");
  const std::string jar = "jar:file://" + app.string() + "!/";
  AssetBundle* bundle = AssetBundle::LoadFromFile(engine, jar + "assets/Bundles/common.bytes");
  ASSERT_NE(bundle, nullptr);
  EXPECT_NE(bundle->LoadAsset<Texture2D>("base"), nullptr);
  // In turn: a file that does not exist, a path without the assets/ prefix, a step up out of the
  // folder, a link that leads outside, and a doubled slash that would leave an absolute path once
  // the prefix is removed.
  for (const char* refused : {"assets/Bundles/other.bytes", "Bundles/common.bytes", "assets/../outside.bytes",
                              "assets/Bundles/link.bytes", "assets//etc/passwd"}) {
    // Cleared each time, so an error from one path cannot stand in for the next.
    errors.clear();
    EXPECT_EQ(AssetBundle::LoadFromFile(engine, jar + refused), nullptr) << refused;
    EXPECT_FALSE(errors.empty()) << refused;
  }
}

}  // namespace
