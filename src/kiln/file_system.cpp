#include "kiln/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <utility>

namespace kiln {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

std::filesystem::path TempNameFor(const std::filesystem::path& path) {
  static std::atomic<uint64_t> counter{0};  // unique names across threads
  auto name = path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
              std::to_string(counter.fetch_add(1));
  return path.parent_path() / name;
}

}  // namespace

FileWriter::FileWriter(FileWriter&& other) noexcept
    : fs_(other.fs_), fd_(std::exchange(other.fd_, -1)), written_(other.written_),
      path_(std::move(other.path_)) {}

FileWriter& FileWriter::operator=(FileWriter&& other) noexcept {
  if (this != &other) {
    Close();
    fs_ = other.fs_;
    fd_ = std::exchange(other.fd_, -1);
    written_ = other.written_;
    path_ = std::move(other.path_);
  }
  return *this;
}

FileWriter::~FileWriter() { Close(); }

std::error_code FileWriter::Write(std::span<const std::byte> data) {
  if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  size_t allowed = data.size();
  std::error_code fault = fs_->CheckFault(FileOp::Write, path_, data.size(), &allowed);
  const std::byte* p = data.data();
  size_t left = fault ? allowed : data.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    p += n;
    left -= static_cast<size_t>(n);
    written_ += static_cast<uint64_t>(n);
  }
  return fault;
}

std::error_code FileWriter::Sync() {
  if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  if (auto fault = fs_->CheckFault(FileOp::Sync, path_, 0, nullptr)) return fault;
  if (::fsync(fd_) != 0) return LastError();
  return {};
}

std::error_code FileWriter::Close() {
  if (fd_ < 0) return {};
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) return LastError();
  return {};
}

std::error_code FileSystem::Open(const std::filesystem::path& path, Mode mode, FileWriter& out) {
  out.Close();
  if (auto fault = CheckFault(FileOp::Open, path, 0, nullptr)) return fault;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return LastError();
  out.fs_ = this;
  out.fd_ = fd;
  out.path_ = path;
  out.written_ = 0;
  if (mode == Mode::Append) {
    struct stat st{};
    if (::fstat(fd, &st) == 0) out.written_ = static_cast<uint64_t>(st.st_size);
  }
  return {};
}

std::error_code FileSystem::WriteAtomic(const std::filesystem::path& path,
                                        std::span<const std::byte> data) {
  std::filesystem::path temp = TempNameFor(path);
  FileWriter writer;
  std::error_code error = Open(temp, Mode::Truncate, writer);
  if (!error) error = writer.Write(data);
  if (!error) error = writer.Sync();
  if (auto close_error = writer.Close(); !error) error = close_error;
  if (!error) error = Rename(temp, path);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);  // best effort; the old file is intact
    return error;
  }
  return SyncFolder(path.parent_path());
}

std::error_code FileSystem::Rename(const std::filesystem::path& from,
                                   const std::filesystem::path& to) {
  if (auto fault = CheckFault(FileOp::Rename, to, 0, nullptr)) return fault;
  if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
  return {};
}

std::error_code FileSystem::Remove(const std::filesystem::path& path) {
  if (auto fault = CheckFault(FileOp::Remove, path, 0, nullptr)) return fault;
  if (::unlink(path.c_str()) != 0) return LastError();
  return {};
}

std::error_code FileSystem::SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  std::error_code error;
  if (::fsync(fd) != 0) error = LastError();
  ::close(fd);
  return error;
}

std::optional<std::string> FileSystem::ReadAll(const std::filesystem::path& path,
                                               std::error_code& error) {
  error.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::filesystem::exists(path) ? std::make_error_code(std::errc::permission_denied)
                                          : std::make_error_code(std::errc::no_such_file_or_directory);
    return std::nullopt;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = std::make_error_code(std::errc::io_error);
    return std::nullopt;
  }
  return std::move(buffer).str();
}

void FileSystem::InjectFault(FileFault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
}

void FileSystem::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::error_code FileSystem::CheckFault(FileOp op, const std::filesystem::path& path, size_t size,
                                       size_t* allowed) {
  std::lock_guard lock(mutex_);
  const std::string text = path.string();
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op != op) continue;
    if (!it->path_contains.empty() && text.find(it->path_contains) == std::string::npos) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    std::error_code error = std::make_error_code(it->error);
    if (allowed) *allowed = std::min(size, it->bytes_before_failure);
    if (--it->count <= 0) faults_.erase(it);
    return error;
  }
  return {};
}

}  // namespace kiln
