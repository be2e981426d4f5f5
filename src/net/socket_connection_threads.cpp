// The off-main-thread side of SocketConnection: connect, I/O, send and
// process threads. Nothing here calls a script; results become events.
#include "net/socket_connection.h"

#include <utility>

#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "net/frame_reader.h"
#include "net/tcp_socket.h"

namespace vorn {
namespace {
constexpr const char* kTag = "SocketConnection";
constexpr auto kIdleWait = std::chrono::seconds(1);
constexpr int kReceiveBufferSize = 20480;
constexpr int kSendBufferSize = 8192;
constexpr size_t kReadChunk = 64 * 1024;
}  // namespace

// --- shared helpers -------------------------------------------------------------

bool SocketConnection::IsCurrent(uint64_t generation) const {
  std::lock_guard lock(state_mutex_);
  return generation == generation_;
}

uint64_t SocketConnection::CurrentGeneration() const {
  std::lock_guard lock(state_mutex_);
  return generation_;
}

SocketConnection::SocketPtr SocketConnection::ClientOf(uint64_t generation) const {
  std::lock_guard lock(state_mutex_);
  return generation == generation_ ? client_ : nullptr;
}

void SocketConnection::DropClient(uint64_t generation) {
  SocketPtr old;
  bool had_stream = false;
  {
    std::lock_guard lock(state_mutex_);
    if (generation != 0 && generation != generation_) return;
    old = std::exchange(client_, nullptr);
    had_stream = std::exchange(stream_ready_, false);
  }
  if (had_stream) LogLine("[SockentConnection] stream dispose");
  if (old) {
    LogLine("[SockentConnection] _client dispose");
    old->Close();
  }
  connect_done_.notify_all();
}

void SocketConnection::DispatchEvent(uint64_t generation, NSEvent event) {
  std::vector<NSEvent> one;
  one.push_back(std::move(event));
  DispatchEvents(generation, one);
}

void SocketConnection::DispatchEvents(uint64_t generation, std::vector<NSEvent>& events) {
  if (events.empty() || !IsCurrent(generation)) return;
  size_t queued = 0;
  try {
    std::lock_guard lock(msg_mutex_);
    for (; queued < events.size(); ++queued)
      msg_queue_.push_back({std::move(events[queued]), generation});
  } catch (const std::exception& e) {
    LogErrorLine("[SockentConnection] DispatchEvent: " + std::to_string(events.size() - queued) +
                 " event(s) lost, first " + std::string(ToString(events[queued].Type)) + ": " +
                 e.what());
  }
  events.clear();
  if (queued > 0) msg_event_.Set();
}

void SocketConnection::OnError(uint64_t generation, std::string text) {
  DispatchEvent(generation, NSEvent(NSEventType::Error, std::move(text)));
}

void SocketConnection::OnClosed(uint64_t generation) {
  if (!IsCurrent(generation)) return;
  if (SocketPtr socket = ClientOf(generation)) socket->MarkBroken();
  if (is_closed_.exchange(true)) return;
  DispatchEvent(generation, NSEvent(NSEventType::Disconnected, ""));
}

void SocketConnection::CloseWithError(uint64_t generation, std::string text) {
  if (!IsCurrent(generation)) return;
  OnError(generation, std::move(text));
  if (SocketPtr socket = ClientOf(generation)) socket->Close();
  OnClosed(generation);
}

// --- connect thread ----------------------------------------------------------------

void SocketConnection::ConnectThread(uint64_t generation, std::string host, uint16_t port,
                                     int timeout_s) {
  SocketPtr socket;
  try {
    DropClient(generation);
    if (!IsCurrent(generation)) return;
    pause_sending_.store(false);
    const std::vector<ResolvedAddress> addresses = ResolveHost(host, port);
    for (const ResolvedAddress& address : addresses)
      LogLine("[SockentConnection] IPAddress: " + address.ToString());
    const ResolvedAddress& address = addresses.front();
    LogLine(address.is_v6() ? "[SockentConnection] Connect InterNetworkV6"
                            : "[SockentConnection] Connect InterNetwork");
    socket = std::make_shared<TcpSocket>(address.family());
    socket->SetReceiveBufferSize(kReceiveBufferSize);
    send_queue_.Clear();
    {
      std::lock_guard lock(msg_mutex_);
      msg_queue_.clear();
    }
    {
      std::lock_guard lock(state_mutex_);
      if (generation != generation_) return;
      client_ = socket;
      stream_ready_ = false;
      auto done = std::make_shared<std::atomic<bool>>(false);
      std::erase_if(io_threads_, [](Worker& worker) {
        if (!worker.done->load()) return false;
        worker.thread.join();  // it has returned; joining only reclaims it
        return true;
      });
      std::thread thread([this, generation, socket, address, done] {
        IoThread(generation, socket, address);
        done->store(true);
      });
      io_threads_.push_back({std::move(thread), std::move(done)});
    }
    std::unique_lock lock(state_mutex_);
    const bool finished = connect_done_.wait_for(lock, std::chrono::seconds(timeout_s), [&] {
      return completed_generation_ == generation || generation_ != generation ||
             client_ != socket;
    });
    if (finished) return;
    // Giving up and the completion are decided under the same lock, so
    // exactly one of them wins.
    client_.reset();
    lock.unlock();
    LogLine("[SockentConnection] _client dispose");
    socket->Close();
    LogLine("[SockentConnection] connectcallback: Connect Timed out, timeout:" +
            std::to_string(timeout_s));
    DispatchEvent(generation, NSEvent(NSEventType::ConnectTimedout, ""));
  } catch (const SocketException& e) {
    if (socket) DropClientIfOwner(generation, socket);
    OnError(generation, e.ToErrorText());
  } catch (const std::exception& e) {
    if (socket) DropClientIfOwner(generation, socket);
    OnError(generation, e.what());
    LogErrorLine(std::string("[SockentConnection] Connect: Failed to create TcpClient:\n") +
                 e.what());
  }
}

void SocketConnection::DropClientIfOwner(uint64_t generation, const SocketPtr& socket) {
  {
    std::lock_guard lock(state_mutex_);
    if (generation == generation_ && client_ == socket) client_.reset();
  }
  socket->Close();
}

// --- I/O thread: connect completion, then reads -------------------------------------

void SocketConnection::IoThread(uint64_t generation, SocketPtr socket, ResolvedAddress address) {
  if (!ConnectCallback(generation, socket, address)) return;
  try {
    ReadLoop(generation, socket);
  } catch (const std::exception& e) {
    // Out of memory for a payload under a raised cap, and the like.
    CloseWithError(generation, e.what());
  }
}

bool SocketConnection::ConnectCallback(uint64_t generation, const SocketPtr& socket,
                                       const ResolvedAddress& address) {
  try {
    const TcpSocket::Outcome outcome = socket->Connect(address);
    std::unique_lock lock(state_mutex_);
    if (outcome != TcpSocket::Outcome::Done || generation != generation_ || client_ != socket)
      return false;  // the connect thread gave up, or a newer Connect took over
    completed_generation_ = generation;
    stream_ready_ = true;
    lock.unlock();
    connect_done_.notify_all();
    socket->SetSendBufferSize(kSendBufferSize);
    // The reads start right after this returns; the event follows the same
    // order as "read started, then Connected".
    DispatchEvent(generation, NSEvent(NSEventType::Connected, ""));
    return true;
  } catch (const SocketException& e) {
    MarkCompleted(generation, socket);
    socket->MarkBroken();
    OnError(generation, e.ToErrorText());
  } catch (const std::exception& e) {
    MarkCompleted(generation, socket);
    socket->MarkBroken();
    OnError(generation, e.what());
    LogErrorLine(std::string("[SockentConnection] Connect: Failed to create TcpClient:\n") +
                 e.what());
  }
  return false;
}

void SocketConnection::MarkCompleted(uint64_t generation, const SocketPtr& socket) {
  {
    std::lock_guard lock(state_mutex_);
    if (generation != generation_ || client_ != socket) return;
    completed_generation_ = generation;
  }
  connect_done_.notify_all();
}

void SocketConnection::ReadLoop(uint64_t generation, const SocketPtr& socket) {
  FrameReader reader(max_receive_payload_.load());
  std::vector<uint8_t> chunk(kReadChunk);
  std::vector<NSEvent> arrived;  // the frames completed by one read
  const auto deliver = [&](NSMessage&& message) {
    arrived.emplace_back(NSEventType::Message, message.Type, message.SequenceIDf,
                         message.SequenceIDb, std::move(message.Data), "");
  };
  for (;;) {
    size_t got = 0;
    TcpSocket::Outcome outcome;
    try {
      outcome = socket->Read(chunk, got);
    } catch (const SocketException& e) {
      if (!IsCurrent(generation)) return;
      LogLine(std::string("HandleDataReceived:SocketException-") + e.what());
      LogLine("HandleDataReceived:OnClosed_0");
      OnClosed(generation);
      return;
    }
    // A dropped client's reads and completions are not this connection's.
    if (outcome == TcpSocket::Outcome::Closed || !IsCurrent(generation)) return;
    if (outcome == TcpSocket::Outcome::PeerClosed) {
      LogLine("HandleDataReceived:OnClosed_0");
      OnClosed(generation);
      return;
    }
    last_receive_time_.store(curr_time_.load());
    auto error = reader.Feed(std::span<const uint8_t>(chunk.data(), got), deliver);
    DispatchEvents(generation, arrived);
    if (error) {
      CloseWithError(generation, *error);
      return;
    }
  }
}

// --- send thread ------------------------------------------------------------------------

void SocketConnection::SendThread() {
  while (!is_disposed_.load()) {
    uint64_t generation = 0;
    SocketPtr socket;
    {
      std::lock_guard lock(state_mutex_);
      generation = generation_;
      if (stream_ready_ && client_ && client_->connected()) socket = client_;
    }
    bool wrote = false;
    // A newer Connect closes this socket, which ends the burst.
    while (socket && socket->connected() && !pause_sending_.load() && !is_disposed_.load()) {
      std::optional<SendQueue::Head> head = send_queue_.PeekHead();
      if (!head) break;
      WriteFrame(generation, socket, *head);
      wrote = true;
    }
    if (!wrote) send_event_.Wait(kIdleWait);
  }
}

void SocketConnection::WriteFrame(uint64_t generation, const SocketPtr& socket,
                                  const SendQueue::Head& head) {
  try {
    const NSSendData& frame = *head.frame;
    const size_t size = frame.FrameSize();
    if (send_buffer_.size() < size) send_buffer_ = Bytes(size);
    EncodeSendHeader(frame, send_buffer_);
    std::copy(frame.Data.begin(), frame.Data.end(), send_buffer_.begin() + kSendHeaderSize);
    const std::span<const uint8_t> rest(send_buffer_.data() + head.sent, size - head.sent);
    const TcpSocket::WriteResult result = socket->Write(rest, send_timeout_ms_.load());
    const size_t sent = head.sent + result.written;
    switch (result.outcome) {
      case TcpSocket::Outcome::Done:
        send_queue_.Remove(head.frame);
        last_send_time_.store(curr_time_.load());
        return;
      case TcpSocket::Outcome::Closed:
        return;  // the client was dropped; its frames went with it
      case TcpSocket::Outcome::TimedOut:
      case TcpSocket::Outcome::Failed:
      case TcpSocket::Outcome::PeerClosed: {
        const std::string message =
            result.outcome == TcpSocket::Outcome::TimedOut
                ? "Unable to write data to the transport connection: the write timed out after " +
                      std::to_string(send_timeout_ms_.load()) + " ms"
                : "Unable to write data to the transport connection: " +
                      SocketException(result.error).ToErrorText();
        VornLog::Info(kTag, message);
        if (!send_queue_.RecordProgress(head.frame, sent) && sent > 0) {
          // Cancelled while it was being written: what went out cannot be
          // completed, and the server would read the next frame from its middle.
          CloseWithError(generation, "CancelCurrentSend: " + std::to_string(sent) + " of " +
                                         std::to_string(size) +
                                         " bytes of the frame were already sent; connection closed");
          return;
        }
        pause_sending_.store(true);
        DispatchEvent(generation, NSEvent(NSEventType::SendTimedout, ""));
        return;
      }
    }
  } catch (const std::exception& e) {
    OnError(generation, e.what());
    send_event_.Wait(kIdleWait);  // the head stays; do not spin on it
  }
}

// --- process thread ------------------------------------------------------------------------

void SocketConnection::ProcessThread() {
  std::deque<QueuedEvent> moving;
  for (;;) {
    {
      // Everything waiting at once, in order: one hand-off per burst, not
      // one per event.
      std::lock_guard lock(msg_mutex_);
      moving.swap(msg_queue_);
    }
    if (!moving.empty()) {
      size_t moved = 0;
      try {
        std::lock_guard lock(queue_mutex_);
        for (; moved < moving.size(); ++moved) queue_.push_back(std::move(moving[moved]));
      } catch (const std::exception& e) {
        LogErrorLine("[SockentConnection] ProcessThread: " + std::to_string(moving.size() - moved) +
                     " event(s) lost, first " + std::string(ToString(moving[moved].event.Type)) +
                     ": " + e.what());
      }
      moving.clear();
      queue_filled_.notify_all();
      continue;
    }
    if (is_disposed_.load()) return;
    msg_event_.Wait(kIdleWait);
  }
}

}  // namespace vorn
