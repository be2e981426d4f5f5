#pragma once
// Writes one downloaded file: fragments are appended to "<target>.tmp" and
// hashed as they go, and only a file whose digest matches is synced and
// renamed over the target, so the target is always either the old file or
// the whole new one. A failed or cancelled download leaves no ".tmp".
//
// One thread at a time calls Append, Finish and Discard (the main thread,
// or the download's worker chain). Cancel and the outcome may be read from
// any thread; the outcome is published by IsFinished (release/acquire).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "kiln/digest.h"
#include "kiln/file_system.h"

namespace vorn {

class DownloadFileWriter {
 public:
  using Fragment = std::vector<uint8_t>;

  struct Outcome {
    bool ioRight = true;
    bool md5Right = false;
    std::string checkedMd5;   // the digest of what arrived; empty when none was asked for
    std::string ioError;      // the first file error, in words
    bool diskFull = false;
  };

  // `expectedMd5` empty: no check.
  DownloadFileWriter(kiln::FileSystem& files, std::filesystem::path target, std::string expectedMd5);
  DownloadFileWriter(const DownloadFileWriter&) = delete;
  DownloadFileWriter& operator=(const DownloadFileWriter&) = delete;

  static std::filesystem::path TempPathFor(const std::filesystem::path& target);
  const std::filesystem::path& tempPath() const { return temp_; }

  // The first call creates the temporary file anew. After a file error the
  // rest is dropped; the error is reported by Finish.
  void Append(const std::vector<Fragment>& fragments);
  // Verifies and replaces the target, or removes the temporary file.
  void Finish();
  // Closes and removes the temporary file; the target is left alone.
  void Discard();

  // Later appends are skipped; Discard still has to run.
  void Cancel() { cancelled_.store(true, std::memory_order_release); }
  bool IsCancelled() const { return cancelled_.load(std::memory_order_acquire); }

  // Bytes handed to the workers and not appended yet; any thread.
  void AddQueued(uint64_t bytes) { queued_.fetch_add(bytes, std::memory_order_relaxed); }
  void RemoveQueued(uint64_t bytes) { queued_.fetch_sub(bytes, std::memory_order_relaxed); }
  uint64_t queued() const { return queued_.load(std::memory_order_relaxed); }

  bool IsFinished() const { return finished_.load(std::memory_order_acquire); }
  // Only once IsFinished.
  const Outcome& outcome() const { return outcome_; }
  uint64_t written() const { return writer_.size(); }

 private:
  bool Open();
  void NoteError(std::error_code error, const char* what);
  void ReplaceTarget();
  void RemoveTemp();

  kiln::FileSystem& files_;
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::string expected_md5_;
  kiln::FileWriter writer_;
  std::optional<kiln::Md5> md5_;  // only when a digest is expected
  bool opened_ = false;
  Outcome outcome_;
  std::atomic<bool> cancelled_{false};
  std::atomic<uint64_t> queued_{0};
  std::atomic<bool> finished_{false};
};

// ENOSPC and EDQUOT: no later download can be written either.
bool IsDiskFull(std::error_code error);

}  // namespace vorn
