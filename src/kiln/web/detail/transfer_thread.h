#pragma once
// The thread that moves the transfers of one engine's web requests. It owns
// the multi handle, adds, removes and resumes transfers as the main thread
// asks, and sleeps on network I/O between its passes, so bytes arrive
// between frames whatever the frame rate. It never runs a request's
// callbacks: the main thread takes what the transfers collected at frame
// time.
//
// Threads: the public calls may come from any thread (the main thread in
// practice); the multi handle and running_ belong to the transfer thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kiln/web/detail/curl_handles.h"

namespace kiln::detail {

class WebTransfer;

class TransferThread {
 public:
  // Throws std::runtime_error when curl cannot make the multi handle.
  TransferThread();
  TransferThread(const TransferThread&) = delete;
  TransferThread& operator=(const TransferThread&) = delete;
  // Stops the thread; transfers still added are taken out unfinished.
  ~TransferThread();

  // Requests run in the order given. A transfer curl refuses is marked done
  // with an error, and the error is kept for TakeErrors.
  void Add(std::shared_ptr<WebTransfer> transfer);
  // Its callbacks are not called once the thread has taken it out.
  void Remove(std::shared_ptr<WebTransfer> transfer);
  void Resume(std::shared_ptr<WebTransfer> transfer);
  void SetMaxHostConnections(int count);

  // Counts the passes that saw network I/O, a finished transfer or a
  // refused one; it only grows.
  uint64_t activity() const;
  // Blocks until activity() is past `seen` or `max_wait` ran out.
  void WaitForActivity(uint64_t seen, std::chrono::milliseconds max_wait);
  // What the network library complained of since the last call.
  std::vector<std::string> TakeErrors();

 private:
  enum class Op { Add, Remove, Resume, MaxHostConnections };
  struct Command {
    Op op;
    std::shared_ptr<WebTransfer> transfer;
    long value = 0;
  };

  void Post(Command command);
  void Run();
  // Each returns whether the main thread has something new to see.
  bool Execute(const Command& command);
  bool CollectFinished();
  void NoteError(std::string error);
  void NoteActivity();

  MultiHandle multi_;
  std::map<CURL*, std::shared_ptr<WebTransfer>> running_;  // in the multi handle

  mutable std::mutex mutex_;  // guards what follows
  std::condition_variable work_;      // commands or stopping, while nothing runs
  std::condition_variable activity_changed_;
  std::vector<Command> commands_;
  std::vector<std::string> errors_;
  uint64_t activity_ = 0;
  bool stopping_ = false;

  std::thread thread_;  // last: it starts once the rest is built
};

}  // namespace kiln::detail
