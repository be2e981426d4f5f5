/*
 * Streams fragments into a temporary file and moves it over the target once the writing and the
 * digest check have succeeded. Append opens the file lazily, and the first error recorded in
 * outcome_ turns later appends into no-ops. Finish or Discard ends the work and sets finished_
 * last, which lets other threads read outcome_.
 */
#include "res/download_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <span>

#include "kiln/unique_fd.h"
#include "kiln/text.h"

namespace vorn {
namespace {

// The rename is durable only once the folder that holds it is synced.
void SyncFolderOf(const std::filesystem::path& file) {
  // A bare file name has an empty parent, which means the working folder.
  const std::filesystem::path folder = file.parent_path();
  kiln::UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

}  // namespace

// std::errc has no name for EDQUOT, so the raw value is compared.
bool IsDiskFull(std::error_code error) {
  return error == std::errc::no_space_on_device || error.value() == EDQUOT;
}

DownloadFileWriter::DownloadFileWriter(kiln::FileSystem& files, std::filesystem::path target,
                                       std::string expectedMd5)
    : files_(files), target_(std::move(target)), temp_(TempPathFor(target_)), expected_md5_(std::move(expectedMd5)) {
  if (!expected_md5_.empty()) md5_.emplace();
}

std::filesystem::path DownloadFileWriter::TempPathFor(const std::filesystem::path& target) {
  std::filesystem::path temp = target;
  temp += ".tmp";
  return temp;
}

void DownloadFileWriter::NoteError(std::error_code error, const char* what) {
  if (!outcome_.ioRight) return;  // the first error is the cause
  outcome_.ioRight = false;
  outcome_.diskFull = IsDiskFull(error);
  outcome_.ioError = std::string(what) + " " + temp_.string() + ": " + error.message();
}

bool DownloadFileWriter::Open() {
  if (opened_) return writer_.is_open();
  // Set before the attempt, so a failed open isn't tried again and a closed writer isn't reopened,
  // which would truncate what was written.
  opened_ = true;
  if (auto error = files_.Open(temp_, kiln::FileSystem::Mode::Truncate, writer_)) {
    NoteError(error, "cannot open");
    return false;
  }
  return true;
}

void DownloadFileWriter::Append(const std::vector<Fragment>& fragments) {
  if (IsCancelled() || !outcome_.ioRight || !Open()) return;
  for (const Fragment& fragment : fragments) {
    if (auto error = writer_.Write(std::as_bytes(std::span(fragment.data(), fragment.size())))) {
      NoteError(error, "cannot write");
      writer_.Close();
      return;
    }
    if (md5_) md5_->Update(std::span<const uint8_t>(fragment));
  }
}

void DownloadFileWriter::Finish() {
  // Open() matters here when nothing was appended: an empty download still needs a temporary file
  // to rename.
  if (!IsCancelled() && outcome_.ioRight && Open()) {
    if (auto error = writer_.Sync()) NoteError(error, "cannot sync");
    // Close runs even after a failed sync, but its own error counts only if the sync went well.
    if (auto error = writer_.Close(); error && outcome_.ioRight) NoteError(error, "cannot close");
  }
  // Last look at the flag: a Cancel arriving later no longer stops the replacement. A cancelled
  // outcome has ioRight false, yet ioError may be empty.
  if (IsCancelled()) outcome_.ioRight = false;
  if (outcome_.ioRight) {
    try {
      if (md5_) outcome_.checkedMd5 = md5_->FinalHex();
      outcome_.md5Right = expected_md5_.empty() || kiln::EqualsIgnoringCase(outcome_.checkedMd5, expected_md5_);
    } catch (const kiln::DigestError& e) {
      outcome_.ioRight = false;
      outcome_.ioError = e.what();
    }
  }
  if (outcome_.ioRight && outcome_.md5Right) ReplaceTarget();
  else RemoveTemp();
  finished_.store(true, std::memory_order_release);
}

void DownloadFileWriter::ReplaceTarget() {
  if (auto error = files_.Rename(temp_, target_)) {
    NoteError(error, "cannot move into place");
    RemoveTemp();
    return;
  }
  SyncFolderOf(target_);
}

void DownloadFileWriter::Discard() {
  Cancel();
  RemoveTemp();
  finished_.store(true, std::memory_order_release);
}

void DownloadFileWriter::RemoveTemp() {
  writer_.Close();
  files_.Remove(temp_);  // a missing file is what we want
}

}  // namespace vorn
