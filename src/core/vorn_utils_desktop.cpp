// The desktop file helpers: the file-open dialog and the picture transfers.

#include <algorithm>
#include <string>

#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "core/vorn_utils.h"
#include "core/vorn_utils_state.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

using vorn_utils_detail::CurrentEngine;
using vorn_utils_detail::kTag;

constexpr int32_t kFileBufferLength = 1024;
constexpr int32_t kTitleBufferLength = 64;
constexpr int32_t kKeepWorkingFolder = 0x8;

VornUtils::ImageTransfer& Transfer() { return CurrentEngine().instances().GetOrCreate<VornUtils::ImageTransfer>(); }

}  // namespace

void VornUtils::SetImageTransfer(ImageTransfer transfer) { Transfer() = std::move(transfer); }

OpenFileName VornUtils::OpenFileRecord() {
  OpenFileName ofn;
  ofn.structSize = static_cast<int32_t>(sizeof(OpenFileName));
  ofn.filter = std::string("(*.jpg*.png)") + '\0' + "*.jpg;*.png";
  ofn.file.assign(kFileBufferLength, '\0');
  ofn.maxFile = kFileBufferLength;
  ofn.fileTitle.assign(kTitleBufferLength, '\0');
  ofn.maxFileTitle = kTitleBufferLength;
  std::string folder = CurrentEngine().application().streamingAssetsPath;
  std::replace(folder.begin(), folder.end(), '/', '\\');
  ofn.initialDir = folder;
  ofn.title = "Open Project";
  ofn.defExt = "JPG";
  ofn.flags = kKeepWorkingFolder;
  return ofn;
}

void VornUtils::OpenFileWin() {
  OpenFileName ofn = OpenFileRecord();
  if (!WindowDll::GetOpenFileName(ofn)) return;
  const std::string chosen = ofn.file.substr(0, ofn.file.find('\0'));
  if (!chosen.empty()) PutImageInPrsistent(chosen);
}

void VornUtils::PutImageInPrsistent(const std::string& path) {
  const auto& transfer = Transfer();
  if (!transfer.upload) {
    VornLog::Error(kTag, "PutImageInPrsistent: no picture upload in this build, {0} is not uploaded", path);
    return;
  }
  transfer.upload(path);
}

void VornUtils::DownloadPCFile(const std::string& path, const std::string& name) {
  const auto& transfer = Transfer();
  if (!transfer.download) {
    VornLog::Error(kTag, "DownloadPCFile: no picture download in this build, {0} is not downloaded", path);
    return;
  }
  transfer.download(path, name);
}

}  // namespace vorn
