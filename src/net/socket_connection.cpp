// The main-thread side of SocketConnection: script calls and the pump.
#include "net/socket_connection.h"

#include <utility>

#include <fmt/format.h>

#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "net/tcp_socket.h"

namespace vorn {
namespace {
constexpr const char* kTag = "SocketConnection";
}

ObjectDisposedError::ObjectDisposedError(std::string object_name)
    : std::logic_error(fmt::format("Cannot access a disposed object.\nObject name: '{}'.", object_name)),
      object_name_(std::move(object_name)) {}

SocketConnection& SocketConnection::Create(kiln::Engine& engine) {
  return engine.CreateGameObject("SocketConnection").AddComponent<SocketConnection>();
}

SocketConnection::SocketConnection() = default;

SocketConnection::~SocketConnection() { Shutdown(); }

uint32_t SocketConnection::NextSequence() {
  // Skipping 0 in the counter itself keeps the number after the wrap unique.
  if (++send_sequence_ == 0) send_sequence_ = 1;
  return send_sequence_;
}

void SocketConnection::Init() {
  connection_timeout_s_.store(kDefaultConnectionTimeout);
  send_timeout_ms_.store(kDefaultSendTimeout);
  last_send_time_.store(-1);
  last_receive_time_.store(-1);
  if (is_disposed_.load()) return;
  io_thread_ = std::make_unique<SocketIoThread>();
  send_thread_ = std::thread([this] { SendThread(); });
  process_thread_ = std::thread([this] { ProcessThread(); });
}

void SocketConnection::Connect(const std::string& host, uint16_t port) {
  if (!is_initialized_) {
    Init();
    is_initialized_ = true;
  }
  if (is_disposed_.load()) throw ObjectDisposedError("SockentConnection");
  host_ = host;
  port_ = port;
  uint64_t generation = 0;
  {
    std::lock_guard lock(state_mutex_);
    generation = ++generation_;
  }
  connect_done_.notify_all();  // an older connect thread stops waiting
  ReapFinishedThreads();
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([this, generation, host, port, done, timeout = ConnectionTimeout()] {
    ConnectThread(generation, host, port, timeout);
    done->store(true);
  });
  connect_threads_.push_back({std::move(thread), std::move(done)});
  LogLine(fmt::format("[SockentConnection] GameConnect: {}:{}, GameConnect: connection created", host, port));
}

kiln::Expected<void> SocketConnection::Send(uint16_t type, uint32_t sequence_id_f, Bytes data) {
  CheckSendPayloadSize(data.size());
  if (is_disposed_.load() || !IsSocketConnected()) return {};
  kiln::Expected<void> queued = send_queue_.Push(
      std::make_shared<const NSSendData>(type, sequence_id_f, std::move(data)), max_send_queue_.load());
  if (queued) send_event_.Set();
  return queued;
}

void SocketConnection::CancelCurrentSend() {
  if (is_disposed_.load() || !IsSocketConnected()) return;
  const uint64_t generation = CurrentGeneration();
  auto cancelled = send_queue_.CancelHead();
  if (cancelled && cancelled->sent > 0) {
    // Closed before sending resumes, so no byte of the next frame follows
    // the cut one.
    CloseWithError(generation, fmt::format("CancelCurrentSend: {} of {} bytes of the frame were already sent; "
                                           "connection closed",
                                           cancelled->sent, cancelled->frame->FrameSize()));
    return;
  }
  pause_sending_.store(false);
  send_event_.Set();
}

void SocketConnection::ResumeSend() {
  if (is_disposed_.load() || !IsSocketConnected()) return;
  pause_sending_.store(false);
  send_event_.Set();
}

void SocketConnection::Disconnect(bool force) {
  DropClient(0);
  if (force) OnClosed(CurrentGeneration());
}

void SocketConnection::Dispose() {
  if (is_disposed_.exchange(true)) return;
  {
    std::lock_guard lock(state_mutex_);
    ++generation_;  // whatever is still in flight belongs to the past
  }
  connect_done_.notify_all();
  send_event_.Set();
  DropClient(0);
  msg_event_.Set();
  kiln::GameObject& owner = gameObject();
  if (owner.alive() && !owner.destroy_pending() && !owner.destroying()) engine().Destroy(&owner);
}

void SocketConnection::set_SendTimeout(int milliseconds) {
  if (milliseconds <= 0 && milliseconds != -1)
    throw std::invalid_argument(fmt::format("SendTimeout must be positive or -1, not {}", milliseconds));
  send_timeout_ms_.store(milliseconds);
}

void SocketConnection::set_ConnectionTimeout(int seconds) {
  if (seconds < 0)
    throw std::invalid_argument(fmt::format("ConnectionTimeout must not be negative, not {}", seconds));
  connection_timeout_s_.store(seconds);
}

bool SocketConnection::IsSocketConnected() const {
  std::lock_guard lock(state_mutex_);
  return client_ && client_->connected();
}

bool SocketConnection::HasClient() const {
  std::lock_guard lock(state_mutex_);
  return client_ != nullptr;
}

size_t SocketConnection::ReceiveBacklogBytes() const {
  const ReadingPtr reading = CurrentReading();
  return reading ? reading->backlog->bytes() : 0;
}

bool SocketConnection::IsReceivingPaused() const {
  const ReadingPtr reading = CurrentReading();
  return reading && reading->backlog->parked();
}

bool SocketConnection::WaitForEvents(std::chrono::milliseconds timeout) {
  std::unique_lock lock(queue_mutex_);
  return queue_filled_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
}

size_t SocketConnection::PendingEventCount() const {
  size_t count = 0;
  {
    std::lock_guard lock(msg_mutex_);
    count += msg_queue_.size();
  }
  std::lock_guard lock(queue_mutex_);
  return count + queue_.size();
}

size_t SocketConnection::ReadyEventCount() const {
  std::lock_guard lock(queue_mutex_);
  return queue_.size();
}

void SocketConnection::Update() {
  std::deque<QueuedEvent> batch;
  {
    std::lock_guard lock(queue_mutex_);
    batch.swap(queue_);
  }
  for (QueuedEvent& queued : batch) {
    // A handler may dispose or reconnect; nothing older is delivered then.
    if (is_disposed_.load()) break;
    if (queued.generation != CurrentGeneration()) continue;
    ProcessEvent(queued.event);
  }
  batch.clear();  // the delivered messages leave the backlog before reading resumes
  ResumeReadingIfCaughtUp();
  curr_time_.store(engine().time().time());
}

void SocketConnection::ResumeReadingIfCaughtUp() {
  if (is_disposed_.load()) return;
  const ReadingPtr reading = CurrentReading();
  if (reading && reading->backlog->UnparkIfWithin(max_receive_backlog_.load())) StartRead(reading);
}

void SocketConnection::ProcessEvent(const NSEvent& event) {
  try {
    switch (event.Type) {
      case NSEventType::ConnectTimedout:
        LogLine("[SockentConnection] ProcessEvent: Connection Timedout");
        if (OnConnectTimedout) OnConnectTimedout(*this);
        break;
      case NSEventType::SendTimedout:
        LogLine("[SockentConnection] ProcessEvent: Sending Timedout");
        if (OnSendTimedout) OnSendTimedout(*this);
        break;
      case NSEventType::Connected:
        LogLine("[SockentConnection] ProcessEvent: Connection to GameServer");
        if (OnSocketConnected) OnSocketConnected(*this);
        break;
      case NSEventType::Disconnected:
        LogLine("[SockentConnection] ProcessEvent: Disconnected from Game");
        if (OnSocketDisconnected) OnSocketDisconnected(*this);
        break;
      case NSEventType::Message:
        // The server's last frames before it closed still count; a client
        // this side dropped has nothing more to say.
        if (OnSocketMessage && HasClient())
          OnSocketMessage(*this, event.MessageID, event.SequenceIDf, event.SequenceIDb,
                          event.Message);
        break;
      case NSEventType::Error:
        LogLine(fmt::format("[SockentConnection] ProcessEvent: game error: {}", event.ErrorText));
        if (OnSocketError) OnSocketError(*this, event.ErrorText);
        break;
      case NSEventType::Connecting:
        break;
    }
  } catch (const std::exception& e) {
    VornLog::LogException(kTag, e);
  } catch (...) {
    VornLog::LogException(kTag, std::runtime_error("unknown exception in a socket handler"));
  }
}

void SocketConnection::OnDestroy() { Shutdown(); }

void SocketConnection::Shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  is_disposed_.store(true);
  {
    std::lock_guard lock(state_mutex_);
    ++generation_;
    if (client_) client_->Close();
    client_.reset();
    reading_.reset();
    stream_ready_ = false;
  }
  connect_done_.notify_all();
  send_event_.Set();
  msg_event_.Set();
  for (Worker& worker : connect_threads_)
    if (worker.thread.joinable()) worker.thread.join();
  connect_threads_.clear();
  if (send_thread_.joinable()) send_thread_.join();
  if (process_thread_.joinable()) process_thread_.join();
  // No other thread reaches a socket now; completions still pending go
  // with the I/O thread.
  io_thread_.reset();
}

void SocketConnection::ReapFinishedThreads() {
  std::erase_if(connect_threads_, [](Worker& worker) {
    if (!worker.done->load()) return false;
    worker.thread.join();
    return true;
  });
}

void SocketConnection::LogLine(const std::string& line) { engine().debug().Log(line); }
void SocketConnection::LogErrorLine(const std::string& line) { engine().debug().LogError(line); }

}  // namespace vorn
