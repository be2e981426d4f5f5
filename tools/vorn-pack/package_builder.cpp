/*
 * Turns a source folder into zip packages, a manifest package and a version file. Build first
 * plans everything in memory: PlanAll walks the folders, PlanPackage names, reads and checks each
 * file, and ResolveDependencies links the packages and refuses cycles. Only then does it zip each
 * package, hash it and write it, followed by the manifest and last the version file, which need
 * those hashes. Every failed check throws BuildError, so a bad input stops the build before the
 * output folder is touched.
 */
#include "package_builder.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "kiln/assets/asset_decoder.h"
#include "kiln/assets/audio_clip.h"
#include "kiln/assets/image_codec.h"
#include "kiln/assets/object_template.h"
#include "kiln/contained_path.h"
#include "kiln/digest.h"
#include "kiln/file_system.h"
#include "kiln/packages/asset_bundle_manifest.h"
#include "kiln/packages/package_index.h"
#include "kiln/root_folder.h"

namespace vorn::pack {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Read for settings and never packed as an asset, whichever folder it is in.
constexpr const char* kOptionsFile = "package.json";
constexpr const char* kVersionFile = "version.json";
// Goes into the version file's "type"; packages that are not lazy get 1.
constexpr int kLazyType = 4;
// Fixed entry times make equal inputs give byte-equal packages (same md5).
constexpr time_t kEntryTime = 315532800;  // 1980-01-01, the zip epoch

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes of
  // UTF-8 text can have as plain char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::error_code error;
  const std::optional<std::string> text = kiln::FileSystem::ReadAll(path, error);
  if (!text) throw BuildError("cannot read " + path.string() + ": " + error.message());
  return {text->begin(), text->end()};
}

// Package and asset names become paths under the output folder and inside
// packages that every platform reads: the portable rule, in normal form.
std::string CheckedName(const std::string& name, const std::string& what) {
  kiln::Expected<std::string> normal = kiln::NormalName(name, kiln::NameRule::Portable);
  if (!normal) throw BuildError(what + " " + normal.error());
  return std::move(*normal);
}

// One file with its index entry. The contents are read once while planning, so the bytes that were
// checked are the very bytes packed; Build moves them out when it fills the zip.
struct PlannedAsset {
  kiln::PackageEntry entry;
  fs::path source;
  std::vector<uint8_t> bytes;
};

// PlanPackage fills everything but the last two lists. ResolveDependencies then sets dependencies,
// the direct ones without repeats, and all_dependencies, which adds the indirect ones in load
// order.
struct PlannedPackage {
  std::string name;
  fs::path folder;
  int type = 1;
  std::vector<PlannedAsset> assets;
  std::vector<std::string> explicit_dependencies;
  std::vector<std::string> dependencies;
  std::vector<std::string> all_dependencies;
};

// Decides two things at once: whether CheckAsset parses the file and whether ResolveDependencies
// searches it for asset names. JSON kept as a TextAsset gets neither, so names inside it create no
// dependency.
bool IsJsonType(const std::string& type) {
  return type == "Material" || type == "Shader" || type == "Mesh" || type == "AnimationClip" ||
         type == "RuntimeAnimatorController" || type == "GameObject" || type == "Scene" || type == "PostProcessData" ||
         type == "RenderPipelineAsset";
}

// Refuses what the engine could not load later.
void CheckAsset(const PlannedAsset& a) {
  const std::string& type = a.entry.type;
  const std::string where = a.source.string();
  if (type == "Texture2D" || type == "Sprite") {
    std::string error;
    if (!kiln::image_codec::Decode(a.bytes, &error)) throw BuildError(where + ": " + error);
    return;
  }
  if (type == "AudioClip") {
    std::string error;
    if (!kiln::ReadWavHeader(a.bytes, &error)) throw BuildError(where + ": " + error);
    return;
  }
  // Other types, such as fonts and text, are packed as they come.
  if (!IsJsonType(type)) return;
  // Parsing without exceptions gives a discarded value on bad input, so the error can name the
  // file.
  json doc = json::parse(a.bytes.begin(), a.bytes.end(), nullptr, false);
  if (doc.is_discarded()) throw BuildError(where + ": not valid JSON");
  if (type == "GameObject") {
    if (auto e = kiln::ValidateTemplate(doc); !e.empty()) throw BuildError(where + ": " + e);
  } else if (type == "Scene") {
    // An empty roots array is accepted; otherwise every root must be a valid template.
    if (!doc.is_object() || !doc.contains("roots") || !doc["roots"].is_array())
      throw BuildError(where + ": expected {\"roots\": [...]}");
    for (const json& root : doc["roots"])
      if (auto e = kiln::ValidateTemplate(root); !e.empty()) throw BuildError(where + ": " + e);
  } else if (type == "Shader") {
    if (!doc.is_object() || !doc.contains("name") || !doc["name"].is_string())
      throw BuildError(where + ": a shader needs a \"name\"");
  } else if (!doc.is_object()) {
    // Reached by the remaining JSON types, such as materials and meshes, which only have to be
    // objects.
    throw BuildError(where + ": expected a JSON object");
  }
}

// Gathers string values at any depth, but not object keys, lower-cased to match the keys of the
// asset lookup. {"tex": "Assets/UI/A.png"} yields "assets/ui/a.png".
void CollectStrings(const json& v, std::vector<std::string>& out) {
  if (v.is_string()) {
    out.push_back(Lower(v.get<std::string>()));
  } else if (v.is_structured()) {
    for (const auto& item : v) CollectStrings(item, out);
  }
}

PlannedPackage PlanPackage(const fs::path& folder, const std::vector<fs::path>& files, const BuildOptions& options) {
  PlannedPackage pkg;
  pkg.folder = folder;
  fs::path rel = fs::relative(folder, options.source);
  // Starting from an empty object lets a folder without an options file run through the same
  // lookups and get the defaults.
  json opts = json::object();
  if (fs::exists(folder / kOptionsFile)) {
    auto bytes = ReadFile(folder / kOptionsFile);
    opts = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (opts.is_discarded() || !opts.is_object())
      throw BuildError((folder / kOptionsFile).string() + ": not a JSON object");
  }
  if (opts.contains("name")) {
    if (!opts["name"].is_string()) throw BuildError((folder / kOptionsFile).string() + ": \"name\" must be a string");
    pkg.name = opts["name"].get<std::string>();
  } else {
    // The source folder itself has no relative path to build a name from, so it must be named
    // explicitly.
    if (rel == ".")
      throw BuildError("files directly in " + options.source.string() + " need a package.json with a \"name\"");
    // UI/Icons becomes ui/icons.bytes. A name from the options file gets neither the lower-casing
    // nor the suffix.
    pkg.name = Lower(rel.generic_string()) + ".bytes";
  }
  // Applied to both kinds of name, since either becomes a path below the output folder.
  pkg.name = CheckedName(pkg.name, "package name");
  pkg.type = opts.value("lazy", false) ? kLazyType : 1;
  for (const json& d : opts.value("dependencies", json::array())) {
    if (!d.is_string()) throw BuildError((folder / kOptionsFile).string() + ": dependencies must be package names");
    pkg.explicit_dependencies.push_back(d.get<std::string>());
  }
  const json asset_opts = opts.value("assets", json::object());
  for (const fs::path& file : files) {
    PlannedAsset a;
    a.source = file;
    std::string file_name = file.filename().string();
    // Looked up by the file's name in its original case, so an entry for "a.png" does not apply to
    // A.PNG.
    const json spec = asset_opts.value(file_name, json::object());
    fs::path under_source = fs::relative(file, options.source);
    // An empty prefix adds no slash either, which would otherwise start the asset name.
    std::string prefix = options.asset_prefix.empty() ? "" : Lower(options.asset_prefix) + "/";
    // With prefix "assets", UI/Icons/A.png gives assets/ui/icons/a.png. A "name" in the options
    // replaces all of that, prefix included.
    a.entry.name = CheckedName(spec.value("name", prefix + Lower(under_source.generic_string())), "asset name");
    a.entry.file = a.entry.name;
    // The options can override the type derived from the extension, for example to pack a png as a
    // Sprite instead of a Texture2D. CheckAsset below goes by the resulting type.
    a.entry.type = spec.value("type", kiln::AssetTypeForFile(file_name));
    a.entry.options = spec.value("options", json::object());
    a.bytes = ReadFile(file);
    CheckAsset(a);
    pkg.assets.push_back(std::move(a));
  }
  return pkg;
}

std::vector<PlannedPackage> PlanAll(const BuildOptions& options) {
  std::error_code ec;
  if (!fs::is_directory(options.source, ec))
    throw BuildError("source folder " + options.source.string() + " not found");
  // Files are grouped by the folder that directly holds them, so a subfolder forms its own package
  // and a folder without files of its own forms none.
  std::map<fs::path, std::vector<fs::path>> by_folder;
  for (auto it = fs::recursive_directory_iterator(options.source, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with(".")) {
      // Skipping the entry alone would still let the iterator descend into a folder whose name
      // starts with a dot.
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && name != kOptionsFile) by_folder[it->path().parent_path()].push_back(it->path());
  }
  // The loop also ends on a listing error, so without this check a partly read tree would be
  // packed as if it were complete.
  if (ec) throw BuildError("cannot list " + options.source.string() + ": " + ec.message());
  std::vector<PlannedPackage> packages;
  for (auto& [folder, files] : by_folder) {
    // Directory iteration has no fixed order. Sorting keeps the index and zip entries in the same
    // order on each run, which equal hashes for equal inputs depend on.
    std::sort(files.begin(), files.end());
    packages.push_back(PlanPackage(folder, files, options));
  }
  // Sorted again by package name, because the options file can give a name that does not follow
  // the folder order.
  std::sort(packages.begin(), packages.end(), [](auto& a, auto& b) { return a.name < b.name; });
  return packages;
}

// Works in three passes: register every package and asset name, collect the direct dependencies,
// then expand them. The first pass must be complete before the second, as a package may refer to
// one that comes later in the list.
void ResolveDependencies(std::vector<PlannedPackage>& packages, const std::string& platform) {
  std::map<std::string, size_t> package_of_asset;  // lower-cased asset name
  std::map<std::string, size_t> by_name;
  for (size_t i = 0; i < packages.size(); ++i) {
    // The manifest package is written under the platform name, so a package of that name would
    // share its output path.
    if (packages[i].name == platform) throw BuildError("package '" + platform + "' would replace the manifest package");
    if (!by_name.emplace(packages[i].name, i).second)
      throw BuildError("two folders make package '" + packages[i].name + "'");
    // The key is lower-cased, so two asset names that differ only in case also count as a clash.
    for (auto& a : packages[i].assets)
      if (!package_of_asset.emplace(Lower(a.entry.name), i).second)
        throw BuildError("asset '" + a.entry.name + "' is in two packages");
  }
  for (size_t i = 0; i < packages.size(); ++i) {
    PlannedPackage& p = packages[i];
    std::set<std::string> seen;
    // Keeps the first mention of each dependency in order and drops repeats and references to the
    // package itself, which would otherwise look like a cycle.
    auto add = [&](const std::string& dep) {
      if (dep != p.name && seen.insert(dep).second) p.dependencies.push_back(dep);
    };
    for (const std::string& d : p.explicit_dependencies) {
      if (!by_name.count(d)) throw BuildError("package '" + p.name + "' depends on unknown package '" + d + "'");
      add(d);
    }
    // References by full asset name in JSON assets make dependencies.
    for (auto& a : p.assets) {
      if (!IsJsonType(a.entry.type)) continue;
      std::vector<std::string> strings;
      // This parse may throw on bad JSON, but CheckAsset has already accepted the same bytes.
      CollectStrings(json::parse(a.bytes.begin(), a.bytes.end()), strings);
      for (const std::string& s : strings)
        if (auto it = package_of_asset.find(s); it != package_of_asset.end()) add(packages[it->second].name);
    }
  }
  // All dependencies in load order (a dependency before what needs it);
  // a cycle would make loaders wait on each other for ever.
  std::vector<int> state(packages.size(), 0);  // 0 new, 1 visiting, 2 done
  // Depth-first search; a std::function because the lambda has to call itself.
  std::function<void(size_t)> visit = [&](size_t i) {
    if (state[i] == 2) return;
    // Meeting a package that is still being visited means that the path has come back to it.
    if (state[i] == 1) throw BuildError("dependency cycle through package '" + packages[i].name + "'");
    state[i] = 1;
    std::vector<std::string> all;
    std::set<std::string> seen;
    for (const std::string& d : packages[i].dependencies) {
      // Cannot fail: explicit names were checked above and the others were taken from the package
      // list itself.
      size_t j = by_name.at(d);
      // Must come before the copy below, as it fills the list that is read there.
      visit(j);
      for (const std::string& x : packages[j].all_dependencies)
        if (seen.insert(x).second) all.push_back(x);
      // Added after its own dependencies. If a needs b and b needs c, then b's list is [c] and a's
      // list is [c, b].
      if (seen.insert(d).second) all.push_back(d);
    }
    packages[i].all_dependencies = std::move(all);
    state[i] = 2;
  };
  for (size_t i = 0; i < packages.size(); ++i) visit(i);
}

// Owns the libzip handles, so an exception at any step of ZipBytes releases them. The archive is
// discarded before the buffer it writes to is freed, and the inputs go last because members are
// destroyed after the destructor body.
struct ZipWriter {
  zip_source_t* buffer = nullptr;  // the archive, built in memory
  zip_t* zip = nullptr;
  // libzip does not copy these bytes and reads them only in zip_close, so they must live until
  // then.
  std::vector<std::shared_ptr<std::vector<uint8_t>>> inputs;  // kept until close
  ~ZipWriter() {
    if (zip) zip_discard(zip);
    if (buffer) zip_source_free(buffer);
  }
};

void AddEntry(ZipWriter& w, const std::string& name, std::vector<uint8_t> bytes, bool store) {
  auto input = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
  w.inputs.push_back(input);
  // The final 0 tells libzip not to free the data, which stays with the inputs list. An empty file
  // passes a null pointer with size 0.
  zip_source_t* src = zip_source_buffer(w.zip, input->empty() ? nullptr : input->data(), input->size(), 0);
  if (!src) throw BuildError(std::string("zip: ") + zip_strerror(w.zip));
  zip_int64_t index = zip_file_add(w.zip, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    // The archive takes over the source only when adding succeeds; after a failure it is still
    // ours to free.
    zip_source_free(src);
    throw BuildError("zip: cannot add " + name + ": " + zip_strerror(w.zip));
  }
  // Without a fixed time the entry would carry the time of the build, and the package's hash would
  // change on every run.
  zip_file_set_mtime(w.zip, static_cast<zip_uint64_t>(index), kEntryTime, 0);
  if (store) zip_set_file_compression(w.zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Builds the archive in memory and returns its bytes, so they can be hashed before a file is
// written. Entries named in stored are put in without compression.
std::vector<uint8_t> ZipBytes(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries,
                              const std::set<std::string>& stored) {
  ZipWriter w;
  zip_error_t error;
  zip_error_init(&error);
  w.buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (w.buffer) w.zip = zip_open_from_source(w.buffer, ZIP_TRUNCATE, &error);
  if (!w.zip) {
    // Copied before the error object is released, because the text belongs to it.
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw BuildError("zip: " + why);
  }
  zip_error_fini(&error);
  // zip_close gives up the archive's own reference to the buffer; this extra one keeps it readable
  // afterwards and is what the destructor frees.
  zip_source_keep(w.buffer);  // survives zip_close, which writes into it
  for (auto& [name, bytes] : entries) AddEntry(w, name, bytes, stored.count(name) != 0);
  if (zip_close(w.zip) != 0) throw BuildError(std::string("zip: ") + zip_strerror(w.zip));
  // A successful close has freed the archive, so the destructor must not discard it again.
  w.zip = nullptr;
  std::vector<uint8_t> out;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(w.buffer, &st) != 0 || zip_source_open(w.buffer) != 0) throw BuildError("zip: cannot read back");
  out.resize(st.size);
  // Reading is skipped for an empty result, and the check below turns a read error or a short read
  // into a failure.
  zip_int64_t got = out.empty() ? 0 : zip_source_read(w.buffer, out.data(), out.size());
  zip_source_close(w.buffer);
  if (got != static_cast<zip_int64_t>(out.size())) throw BuildError("zip: short read back");
  return out;
}

// Writes only beneath the output folder, whatever links stand in it.
class Writer {
 public:
  // A null files pointer selects the writer's own file system. Nothing is created here, only at
  // the first Write.
  Writer(const fs::path& output, kiln::FileSystem* files) : output_(output), files_(files ? files : &own_) {}
  // Atomic: a temp file beside the target, synced and renamed over it.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Made at the first write: a build that fails its checks makes nothing.
    if (!root_.is_open())
      if (auto e = kiln::RootFolder::Make(output_, root_))
        throw BuildError("cannot create " + output_.string() + ": " + e.message());
    // For "ui/icons.bytes" this makes the folder "ui"; a name without a slash passes an empty
    // path. The folders must exist first, as the temp file is placed beside the target.
    const size_t slash = name.rfind('/');
    std::error_code e = root_.MakeFolders(slash == std::string::npos ? std::string() : name.substr(0, slash));
    if (!e) e = files_->WriteAtomic(root_, name, std::as_bytes(std::span(bytes.data(), bytes.size())));
    if (e) throw BuildError("cannot write " + (output_ / name).string() + ": " + root_.Describe(name, e));
  }

 private:
  fs::path output_;
  kiln::RootFolder root_;
  kiln::FileSystem own_;
  // Either the caller's object, which is not owned, or own_ above. A copied Writer would still
  // point at the first one's own_.
  kiln::FileSystem* files_;
};

// Takes hash and size from the finished zip, so they describe exactly the bytes that are written.
BuiltPackage Described(const std::vector<uint8_t>& bytes, const std::string& name, int type) {
  BuiltPackage built;
  built.name = name;
  built.md5 = Md5Hex(bytes);
  built.size = bytes.size();
  built.type = type;
  return built;
}

}  // namespace

std::string Md5Hex(const std::vector<uint8_t>& bytes) { return kiln::Md5Hex(bytes); }

BuildResult Build(const BuildOptions& options) {
  // Checked like a package name, since it becomes the manifest package's file name.
  const std::string platform = CheckedName(options.platform, "platform name");
  std::vector<PlannedPackage> packages = PlanAll(options);
  ResolveDependencies(packages, platform);

  Writer writer(options.output, options.files);
  // Used only when a content folder is given; with an empty path it never gets a Write and so
  // creates nothing.
  Writer content(options.content, options.files);
  BuildResult result;
  std::vector<kiln::ManifestEntry> manifest;
  for (PlannedPackage& p : packages) {
    kiln::PackageIndex index;
    index.name = p.name;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
    std::set<std::string> stored;
    for (PlannedAsset& a : p.assets) {
      // The entry is copied while the contents are moved out just below, so each planned asset is
      // left without its bytes.
      index.assets.push_back(a.entry);
      // Pictures are compressed already.
      if (a.entry.type == "Texture2D" || a.entry.type == "Sprite") stored.insert(a.entry.file);
      entries.emplace_back(a.entry.file, std::move(a.bytes));
    }
    // The index goes in as the last entry and describes the assets, not itself.
    entries.emplace_back(std::string(kiln::kPackageIndexFile), Bytes(index.Serialize()));
    std::vector<uint8_t> zip = ZipBytes(entries, stored);
    // The hash must be known before writing, as it is part of the content server's file name: a
    // lazy ui/icons.bytes becomes ui/icons.bytes.<md5>. Without a content folder, lazy packages go
    // to the output folder under their plain name.
    BuiltPackage built = Described(zip, p.name, p.type);
    // A content server serves a file under its name and digest, so a newer
    // version never meets an older one's cached copy.
    if (built.type == kLazyType && !options.content.empty())
      content.Write(p.name + "." + built.md5, zip);
    else
      writer.Write(p.name, zip);
    for (auto& e : index.assets) built.assets.push_back(e.name);
    built.dependencies = p.dependencies;
    built.all_dependencies = p.all_dependencies;
    // Filled as the loop goes, because each entry needs the hash of the package just zipped.
    manifest.push_back({p.name, built.md5, p.dependencies, p.all_dependencies});
    result.packages.push_back(std::move(built));
  }

  // The manifest is packed like any other package, with one asset and an index, but does not list
  // itself. It has to wait until every hash is in.
  kiln::PackageIndex manifest_index;
  manifest_index.name = platform;
  manifest_index.assets.push_back({"AssetBundleManifest", "manifest.json", "AssetBundleManifest", json::object()});
  std::vector<uint8_t> manifest_zip =
      ZipBytes({{"manifest.json", Bytes(kiln::AssetBundleManifest::Serialize(manifest))},
                {std::string(kiln::kPackageIndexFile), Bytes(manifest_index.Serialize())}},
               {});
  writer.Write(platform, manifest_zip);
  // Added to the result as type 1, so the version file lists the manifest package as well.
  BuiltPackage manifest_package = Described(manifest_zip, platform, 1);
  manifest_package.assets.push_back("AssetBundleManifest");
  result.packages.push_back(std::move(manifest_package));
  // The manifest was appended at the end, so a new sort puts it in its place by name and keeps the
  // version file ordered by path.
  std::sort(result.packages.begin(), result.packages.end(), [](auto& a, auto& b) { return a.name < b.name; });

  json resources = json::array();
  for (const BuiltPackage& p : result.packages)
    resources.push_back({{"path", p.name}, {"md5", p.md5}, {"type", p.type}, {"res", p.name}, {"size", p.size}});
  // Written last, so a build that fails earlier leaves no version file that names packages it did
  // not write.
  writer.Write(kVersionFile, Bytes(json{{"resources", resources}}.dump(1) + "\n"));
  return result;
}

}  // namespace vorn::pack
