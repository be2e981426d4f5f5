/*
 * Copies pictures from the data folder into the picture folder (Upload) or the common pictures
 * folder (Download) and reports the outcome to the bridge as JSON. Each request reads the file,
 * decodes it to check that it is a picture, writes the same bytes elsewhere and queues a reply.
 * Failed steps travel as kiln::Failure up to Upload or Download, where ReplyFailure logs and
 * reports them. File access goes through a RootFolder with a name checked by NormalName. Settings
 * and the reply counter share one UploadSlot per engine.
 */
#include "platform/upload_image.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <span>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/vorn_co.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "kiln/assets/texture.h"
#include "kiln/contained_path.h"
#include "kiln/engine.h"
#include "kiln/root_folder.h"
#include "platform/vorn_sdk.h"

namespace vorn {
namespace {

constexpr std::string_view kTag = "UploadImage";

struct UploadSlot {
  UploadImage::Settings settings;
  uint64_t replies = 0;  // numbers the reply waits, so none replaces another
};

UploadSlot& Slot() { return kiln::CurrentEngine().instances().GetOrCreate<UploadSlot>(); }

// A variable that is set but empty counts as unset. With neither variable the path stays empty,
// which Download reports as "no pictures folder".
std::filesystem::path DefaultCommonPictures() {
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / "Pictures";
  return {};
}

int64_t SystemUtcSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A NUL stays in, so the name rule refuses it: dropping it would let
// "a.png\0.sh" name a file the caller never asked for.
std::string CleanName(std::string_view path) {
  std::string out(path);
  // Backslashes become slashes, so "a\b.png" names b.png in folder a on this platform too.
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

kiln::Expected<kiln::RootFolder> OpenRoot(const std::filesystem::path& folder) {
  kiln::RootFolder root;
  if (std::error_code ec = kiln::RootFolder::Make(folder, root))
    return kiln::Failure{fmt::format("folder {} cannot be opened: {}", folder.string(), ec.message())};
  return root;
}

kiln::Expected<std::string> ReadBeneath(const std::filesystem::path& folder, std::string_view path) {
  auto name = kiln::NormalName(CleanName(path));
  if (!name) return kiln::Failure{name.error()};
  auto root = OpenRoot(folder);
  if (!root) return kiln::Failure{root.error()};
  std::error_code ec;
  std::optional<std::string> bytes = root->ReadAll(*name, ec);
  if (!bytes) return kiln::Failure{fmt::format("{} cannot be read: {}", *name, root->Describe(*name, ec))};
  return std::move(*bytes);
}

kiln::Expected<void> WriteBeneath(const std::filesystem::path& folder, std::string_view name, std::string_view bytes) {
  // Names to be created must pass the Portable rule, while ReadBeneath uses the default one. The
  // check comes before the folder is opened, so a refused name touches nothing on disk.
  auto checked = kiln::NormalName(name, kiln::NameRule::Portable);
  if (!checked) return kiln::Failure{checked.error()};
  auto root = OpenRoot(folder);
  if (!root) return kiln::Failure{root.error()};
  // The parent folders have to exist before the write: "a/b.png" needs "a" first.
  if (std::error_code ec = root->MakeFolders(std::filesystem::path(*checked).parent_path().string()))
    return kiln::Failure{fmt::format("{} cannot be made: {}", *checked, ec.message())};
  if (std::error_code ec = kiln::CurrentEngine().files().WriteAtomic(*root, *checked, bytes))
    return kiln::Failure{fmt::format("{} cannot be written: {}", *checked, ec.message())};
  return {};
}

struct PictureSize {
  int width = 0;
  int height = 0;
};

// The picture's own size; the texture used to learn it goes with the call.
kiln::Expected<PictureSize> DecodeSize(std::string_view bytes) {
  kiln::Engine& engine = kiln::CurrentEngine();
  auto& texture = engine.CreateObject<kiln::Texture2D>("UploadImage", 512, 512);
  struct Destroy {
    kiln::Engine& engine;
    kiln::Texture2D& texture;
    // Runs on both returns and when LoadImage throws, so no path leaves the texture behind. The
    // returned size is copied out before this happens.
    ~Destroy() { engine.DestroyImmediate(&texture); }
  } destroy{engine, texture};
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!texture.LoadImage(std::span<const uint8_t>(data, bytes.size()))) return kiln::Failure{"not a picture"};
  return PictureSize{texture.width(), texture.height()};
}

// Two frames on, under a wait of its own.
void Reply(std::string_view wait, nlohmann::ordered_json reply) {
  const std::string name = fmt::format("{}#{}", wait, ++Slot().replies);
  // The JSON text is made now and owned by the callback, while the bridge is looked up when the
  // wait ends, so one created in between still gets the reply. The counter gives successive waits
  // names such as "UploadImage#1" and "DownloadImage#2".
  VornCo::WaitForFrame(UploadImage::kReplyFrames, [text = reply.dump()] {
    if (VornSDK* sdk = VornSDK::Instance()) sdk->BeCallFunc(text);
    else VornLog::Warning(kTag, "no bridge for the reply {0}", text);
  }, name);
}

void ReplyFailure(std::string_view wait, int32_t op_code, const std::string& error) {
  VornLog::Error(kTag, "{0} failed: {1}", wait, error);
  nlohmann::ordered_json reply;
  reply["opCode"] = op_code;
  reply["status"] = 0;
  reply["error"] = error;
  Reply(wait, std::move(reply));
}

// "upload_<seconds>.png", or with "_<n>" after the seconds when an upload
// of that second is already there.
std::string FreeUploadName(const kiln::RootFolder& pictures, int64_t seconds) {
  // The numbering takes the first gap: with upload_100.png and upload_100_1.png present, the
  // result is upload_100_2.png.
  std::string name = fmt::format("upload_{}.png", seconds);
  kiln::EntryKind kind;
  for (int n = 1; !kiln::IsMissing(pictures.Status(name, kind)); ++n)
    name = fmt::format("upload_{}_{}.png", seconds, n);
  return name;
}

}  // namespace

// Defaults are filled in on access, and only where nothing is set, so values assigned earlier
// stay. Clearing a field brings its default back at the next call. Upload reads the clock through
// here and therefore never calls an empty function.
UploadImage::Settings& UploadImage::settings() {
  Settings& s = Slot().settings;
  if (s.commonPictures.empty()) s.commonPictures = DefaultCommonPictures();
  if (!s.utcSeconds) s.utcSeconds = SystemUtcSeconds;
  return s;
}

kiln::Expected<std::string> UploadImage::ImageToByte(std::string_view path) {
  return ReadBeneath(VornDef::DataPath(), path);
}

kiln::Expected<void> UploadImage::WriteToPath(std::string_view bytes, std::string_view newPath) {
  return WriteBeneath(VornDef::DataPath(), CleanName(newPath), bytes);
}

// Each step returns early with a failure reply, so a request ends in one reply. Decoding comes
// before the write, which keeps files that are not pictures out of the picture folder. Success is
// told by height, width and path; status appears only on failure.
void UploadImage::Upload(const std::string& path) {
  constexpr std::string_view kWait = "UploadImage";
  auto bytes = ImageToByte(path);
  if (!bytes) return ReplyFailure(kWait, kUploadOpCode, bytes.error());
  auto size = DecodeSize(*bytes);
  if (!size) return ReplyFailure(kWait, kUploadOpCode, fmt::format("{}: {}", path, size.error()));
  const std::filesystem::path folder = VornDef::PicturePath();
  auto pictures = OpenRoot(folder);
  if (!pictures) return ReplyFailure(kWait, kUploadOpCode, pictures.error());
  const std::string name = FreeUploadName(*pictures, settings().utcSeconds());
  if (auto written = WriteBeneath(folder, name, *bytes); !written)
    return ReplyFailure(kWait, kUploadOpCode, written.error());
  nlohmann::ordered_json reply;
  reply["opCode"] = kUploadOpCode;
  reply["height"] = size->height;
  reply["width"] = size->width;
  reply["path"] = VornDef::PicturePath() + name;
  Reply(kWait, std::move(reply));
}

void UploadImage::Download(const std::string& path, const std::string& name) {
  constexpr std::string_view kWait = "DownloadImage";
  auto bytes = ImageToByte(path);
  if (!bytes) return ReplyFailure(kWait, kDownloadOpCode, bytes.error());
  // The size is not used further; decoding serves as the check that the bytes are a picture.
  if (auto size = DecodeSize(*bytes); !size)
    return ReplyFailure(kWait, kDownloadOpCode, fmt::format("{}: {}", path, size.error()));
  const std::filesystem::path folder = settings().commonPictures;
  if (folder.empty()) return ReplyFailure(kWait, kDownloadOpCode, "no pictures folder");
  // The extension is added here, so callers pass the bare name: "cat" is stored as "cat.png".
  if (auto written = WriteBeneath(folder, CleanName(name) + ".png", *bytes); !written)
    return ReplyFailure(kWait, kDownloadOpCode, written.error());
  nlohmann::ordered_json reply;
  reply["opCode"] = kDownloadOpCode;
  reply["status"] = 1;
  Reply(kWait, std::move(reply));
}

}  // namespace vorn
