#include "kiln/web/detail/transfer_thread.h"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>

#include "kiln/web/detail/web_transfer.h"

namespace kiln::detail {
namespace {

// curl wakes the poll sooner for its own timers, for I/O and for commands.
constexpr int kPollMs = 1000;

}  // namespace

TransferThread::TransferThread() {
  EnsureCurlInitialised();
  multi_.reset(curl_multi_init());
  if (!multi_) throw std::runtime_error("web requests: cannot make the transfer set");
  thread_ = std::thread([this] { Run(); });
}

TransferThread::~TransferThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  curl_multi_wakeup(multi_.get());
  thread_.join();
  for (const auto& [easy, transfer] : running_) curl_multi_remove_handle(multi_.get(), easy);
  running_.clear();
}

void TransferThread::Add(std::shared_ptr<WebTransfer> transfer) { Post({Op::Add, std::move(transfer)}); }
void TransferThread::Remove(std::shared_ptr<WebTransfer> transfer) { Post({Op::Remove, std::move(transfer)}); }
void TransferThread::Resume(std::shared_ptr<WebTransfer> transfer) { Post({Op::Resume, std::move(transfer)}); }
void TransferThread::SetMaxHostConnections(int count) { Post({Op::MaxHostConnections, nullptr, count}); }

void TransferThread::Post(Command command) {
  {
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(command));
  }
  work_.notify_one();
  // Remembered when the thread is not in its poll yet.
  curl_multi_wakeup(multi_.get());
}

uint64_t TransferThread::activity() const {
  std::lock_guard lock(mutex_);
  return activity_;
}

void TransferThread::WaitForActivity(uint64_t seen, std::chrono::milliseconds max_wait) {
  std::unique_lock lock(mutex_);
  activity_changed_.wait_for(lock, max_wait, [&] { return activity_ > seen; });
}

std::vector<std::string> TransferThread::TakeErrors() {
  std::lock_guard lock(mutex_);
  return std::exchange(errors_, {});
}

void TransferThread::NoteError(std::string error) {
  std::lock_guard lock(mutex_);
  errors_.push_back(std::move(error));
}

void TransferThread::NoteActivity() {
  {
    std::lock_guard lock(mutex_);
    ++activity_;
  }
  activity_changed_.notify_all();
}

void TransferThread::Run() {
  int ready = 0;  // sockets the last poll found ready
  for (;;) {
    std::vector<Command> commands;
    {
      std::unique_lock lock(mutex_);
      if (running_.empty()) work_.wait(lock, [this] { return stopping_ || !commands_.empty(); });
      if (stopping_) return;
      commands.swap(commands_);
    }
    bool moved = ready > 0;
    for (const Command& command : commands) moved = Execute(command) || moved;
    if (!running_.empty()) {
      int running = 0;
      if (CURLMcode rc = curl_multi_perform(multi_.get(), &running); rc != CURLM_OK)
        NoteError(fmt::format("web requests: {}", curl_multi_strerror(rc)));
      moved = CollectFinished() || moved;
    }
    if (moved) NoteActivity();
    ready = 0;
    if (!running_.empty()) curl_multi_poll(multi_.get(), nullptr, 0, kPollMs, &ready);
  }
}

bool TransferThread::Execute(const Command& command) {
  switch (command.op) {
    case Op::Add: {
      CURL* easy = command.transfer->easy();
      if (CURLMcode rc = curl_multi_add_handle(multi_.get(), easy); rc != CURLM_OK) {
        command.transfer->MarkDone(CURLE_FAILED_INIT);
        NoteError(fmt::format("web requests: {}", curl_multi_strerror(rc)));
        return true;
      }
      running_.emplace(easy, command.transfer);
      return false;
    }
    case Op::Remove: {
      CURL* easy = command.transfer->easy();
      if (auto it = running_.find(easy); it != running_.end()) {
        curl_multi_remove_handle(multi_.get(), easy);
        running_.erase(it);
      }
      return false;
    }
    case Op::Resume:
      if (running_.count(command.transfer->easy())) command.transfer->Resume();
      return false;
    case Op::MaxHostConnections:
      if (CURLMcode rc = curl_multi_setopt(multi_.get(), CURLMOPT_MAX_HOST_CONNECTIONS, command.value);
          rc != CURLM_OK)
        NoteError(fmt::format("web requests: {}", curl_multi_strerror(rc)));
      return false;
  }
  return false;
}

bool TransferThread::CollectFinished() {
  bool any = false;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_.get(), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    if (auto it = running_.find(msg->easy_handle); it != running_.end()) {
      it->second->MarkDone(msg->data.result);
      any = true;
    }
  }
  return any;
}

}  // namespace kiln::detail
