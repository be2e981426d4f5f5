// The off-main-thread side of SocketConnection: connect, I/O, send and
// process threads. Nothing here calls a script; results become events.
#include "net/socket_connection.h"

#include <fmt/format.h>

#include <utility>

#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "net/frame_reader.h"
#include "net/tcp_socket.h"

namespace vorn {
namespace {
constexpr const char* kTag = "SocketConnection";
// Bounds each sleep of the send and process threads, so an idle one looks at is_disposed_ again
// within a second even if nobody signals its event.
constexpr auto kIdleWait = std::chrono::seconds(1);
constexpr int kSocketReceiveBuffer = 20480;
constexpr int kSocketSendBuffer = 8192;
// One read takes in at most 65536 bytes, and the backlog limit is compared once per read, after
// the frames of that read have been claimed.
constexpr size_t kReadChunk = 64 * 1024;
}  // namespace

// Each connection gets its own frame reader and backlog, so half a frame left by an old stream
// cannot run into the new one, and messages still waiting from before do not count against it.
// max_payload is taken over here, so a later set_max_receive_payload reaches only the next
// connection.
SocketConnection::Reading::Reading(uint64_t generation, SocketPtr socket, uint32_t max_payload)
    : generation(generation),
      socket(std::move(socket)),
      frames(max_payload),
      chunk(kReadChunk),
      backlog(std::make_shared<ReceiveBacklog>()) {}

// --- shared helpers -------------------------------------------------------------

bool SocketConnection::IsCurrent(uint64_t generation) const {
  // The answer can be out of date once the lock is released. Code that must act on it in one step,
  // like DropClient, compares generation_ under its own lock instead.
  std::lock_guard lock(state_mutex_);
  return generation == generation_;
}

uint64_t SocketConnection::CurrentGeneration() const {
  std::lock_guard lock(state_mutex_);
  return generation_;
}

// Returns a shared copy, which keeps the socket alive for the caller after a concurrent drop. Null
// means a newer generation or no client.
SocketConnection::SocketPtr SocketConnection::ClientOf(uint64_t generation) const {
  std::lock_guard lock(state_mutex_);
  return generation == generation_ ? client_ : nullptr;
}

SocketConnection::ReadingPtr SocketConnection::CurrentReading() const {
  std::lock_guard lock(state_mutex_);
  return reading_;
}

void SocketConnection::DropClient(uint64_t generation) {
  SocketPtr old;
  bool had_stream = false;
  {
    std::lock_guard lock(state_mutex_);
    if (generation != 0 && generation != generation_) return;
    // The state is emptied under the lock, while logging and closing happen after it is released.
    // A read still pending holds its own pointer to the Reading, so its buffer outlives the reset
    // below.
    old = std::exchange(client_, nullptr);
    had_stream = std::exchange(stream_ready_, false);
    reading_.reset();
  }
  if (had_stream) LogLine("[SockentConnection] stream dispose");
  if (old) {
    LogLine("[SockentConnection] _client dispose");
    old->Close();
  }
  // Wakes a connect thread still waiting for this client; its condition sees that client_ is no
  // longer its socket, and it ends without reporting a time-out.
  connect_done_.notify_all();
}

void SocketConnection::DispatchEvent(uint64_t generation, NSEvent event) {
  std::vector<QueuedEvent> one;
  // The empty share means no claim on the backlog: only received messages are charged.
  one.push_back({std::move(event), generation, {}});
  DispatchEvents(generation, one);
}

void SocketConnection::DispatchEvents(uint64_t generation, std::vector<QueuedEvent>& events) {
  // The vector comes back empty on both paths, because ReceiveBytes passes the same one again for
  // the next read.
  if (events.empty() || !IsCurrent(generation)) {
    events.clear();
    return;
  }
  size_t queued = 0;
  try {
    std::lock_guard lock(msg_mutex_);
    // The index moves on only after a successful push, so it counts what was queued if one throws.
    // With five events and a failure on the third, queued is 2, three are reported lost, and
    // events[2] is named as the first.
    for (; queued < events.size(); ++queued) msg_queue_.push_back(std::move(events[queued]));
  } catch (const std::exception& e) {
    LogErrorLine(fmt::format("[SockentConnection] DispatchEvent: {} event(s) lost, first {}: {}",
                             events.size() - queued, ToString(events[queued].event.Type), e.what()));
  }
  events.clear();
  if (queued > 0) msg_event_.Set();
}

void SocketConnection::OnError(uint64_t generation, std::string text) {
  DispatchEvent(generation, NSEvent(NSEventType::Error, std::move(text)));
}

void SocketConnection::OnConnectFailure(uint64_t generation, const std::string& text) {
  OnError(generation, text);
  LogErrorLine(fmt::format("[SockentConnection] Connect: Failed to create TcpClient:\n{}", text));
}

void SocketConnection::OnClosed(uint64_t generation) {
  if (!IsCurrent(generation)) return;
  if (SocketPtr socket = ClientOf(generation)) socket->MarkBroken();
  // Several threads can get here for one connection, the reader and the sender for instance. The
  // exchange lets just the first raise Disconnected, which queues behind the frames dispatched
  // earlier.
  if (is_closed_.exchange(true)) return;
  DispatchEvent(generation, NSEvent(NSEventType::Disconnected, ""));
}

// The Error is queued first so that scripts see the reason before Disconnected. Closing makes a
// pending read end as cancelled, which HandleDataReceived ignores, so OnClosed has to be called
// here.
void SocketConnection::CloseWithError(uint64_t generation, std::string text) {
  if (!IsCurrent(generation)) return;
  OnError(generation, std::move(text));
  if (SocketPtr socket = ClientOf(generation)) socket->Close();
  OnClosed(generation);
}

// --- connect thread ----------------------------------------------------------------

void SocketConnection::ConnectThread(uint64_t generation, std::string host, uint16_t port,
                                     int timeout_s) {
  // Declared outside the try block so that the handler can close a socket that was already opened.
  SocketPtr socket;
  try {
    // Closes the client of the previous Connect. If a newer Connect has taken over, this does
    // nothing and the next check ends the thread.
    DropClient(generation);
    if (!IsCurrent(generation)) return;
    // A pause left by a failed write on the old connection must not hold up the new one.
    pause_sending_.store(false);
    const kiln::Expected<std::vector<ResolvedAddress>> addresses = ResolveHost(host, port);
    if (!addresses) return OnConnectFailure(generation, addresses.error());
    for (const ResolvedAddress& address : *addresses)
      LogLine(fmt::format("[SockentConnection] IPAddress: {}", address.address));
    // Only the first address is tried; the others are just logged. The list has at least one
    // entry, since ResolveHost fails rather than return an empty one.
    const ResolvedAddress& address = addresses->front();
    LogLine(address.is_v6 ? "[SockentConnection] Connect InterNetworkV6"
                          : "[SockentConnection] Connect InterNetwork");
    socket = std::make_shared<TcpSocket>(*io_thread_);
    if (std::error_code error = socket->Open(
            address.is_v6, {.receive_buffer = kSocketReceiveBuffer, .send_buffer = kSocketSendBuffer}))
      return OnError(generation, SocketErrorText(error));
    // Old frames and events go before the new client is published, so the send thread cannot write
    // a leftover frame into the new stream.
    send_queue_.Clear();
    {
      std::lock_guard lock(msg_mutex_);
      msg_queue_.clear();
    }
    {
      std::lock_guard lock(state_mutex_);
      // Name resolution blocks without the lock, so a newer Connect or Dispose may have come
      // meanwhile. Checking and publishing under one lock keeps an outdated thread from replacing
      // the newer client.
      if (generation != generation_) return;
      client_ = socket;
      stream_ready_ = false;
    }
    // The completion may run before the wait below starts. The condition is then already true and
    // wait_for returns at once.
    socket->AsyncConnect(address, [this, generation, socket](const std::error_code& error) {
      ConnectCallback(generation, socket, error);
    });
    std::unique_lock lock(state_mutex_);
    // The wait ends early on a completed connect, good or bad, on a newer generation, or when the
    // client was dropped. With a time-out of 0 the condition is tested without waiting, so a
    // connect that is not yet done is given up immediately.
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
    LogLine(fmt::format("[SockentConnection] connectcallback: Connect Timed out, timeout:{}", timeout_s));
    DispatchEvent(generation, NSEvent(NSEventType::ConnectTimedout, ""));
  } catch (const std::exception& e) {
    if (socket) DropClientIfOwner(generation, socket);
    OnConnectFailure(generation, e.what());
  }
}

void SocketConnection::DropClientIfOwner(uint64_t generation, const SocketPtr& socket) {
  {
    std::lock_guard lock(state_mutex_);
    // Both are compared because the client can be dropped without the generation changing. The
    // socket itself is closed in either case, as this attempt is over.
    if (generation == generation_ && client_ == socket) client_.reset();
  }
  socket->Close();
}

// --- I/O thread: connect completion, then reads -------------------------------------

void SocketConnection::ConnectCallback(uint64_t generation, const SocketPtr& socket,
                                       const std::error_code& error) {
  try {
    ReadingPtr reading;
    {
      std::lock_guard lock(state_mutex_);
      // The connect thread gave up, or a newer Connect took over.
      if (generation != generation_ || client_ != socket) return;
      // A failed connect counts as completed too, so the connect thread does not add a time-out to
      // the Error raised below.
      completed_generation_ = generation;
      if (!error) {
        stream_ready_ = true;
        reading = reading_ = std::make_shared<Reading>(generation, socket, max_receive_payload_.load());
      }
    }
    connect_done_.notify_all();
    if (error) return OnError(generation, SocketErrorText(error));
    // The first read is under way before Connected goes out.
    StartRead(reading);
    // Connected still comes ahead of the first message: read completions run on this same thread,
    // so none can run until this function returns.
    DispatchEvent(generation, NSEvent(NSEventType::Connected, ""));
  } catch (const std::exception& e) {
    OnConnectFailure(generation, e.what());
  }
}

void SocketConnection::StartRead(const ReadingPtr& reading) {
  // The read writes straight into chunk, so the handler's copy of the pointer must keep the
  // Reading alive. One read is pending at a time, since chunk and frames are used without a lock.
  reading->socket->AsyncRead(reading->chunk,
                             [this, reading](const std::error_code& error, size_t got) {
                               HandleDataReceived(reading, error, got);
                             });
}

void SocketConnection::HandleDataReceived(const ReadingPtr& reading, const std::error_code& error,
                                          size_t got) {
  const uint64_t generation = reading->generation;
  // A dropped client's reads are not this connection's.
  if (error == std::errc::operation_canceled || !IsCurrent(generation)) return;
  if (error) {
    // A regular end by the server is not logged as an exception, but both cases close the same
    // way, with Disconnected and no Error event.
    if (!IsEndOfStream(error))
      LogLine(fmt::format("HandleDataReceived:SocketException-{}", error.message()));
    LogLine("HandleDataReceived:OnClosed_0");
    OnClosed(generation);
    return;
  }
  try {
    ReceiveBytes(reading, got);
  } catch (const std::exception& e) {
    // Out of memory for a payload under a raised cap, and the like.
    CloseWithError(generation, e.what());
  }
}

void SocketConnection::ReceiveBytes(const ReadingPtr& reading, size_t got) {
  const uint64_t generation = reading->generation;
  last_receive_time_.store(curr_time_.load());
  const kiln::Expected<void> fed = reading->frames.Feed(
      std::span<const uint8_t>(reading->chunk.data(), got), [&](NSMessage&& message) {
        // Computed before the payload is moved away on the next statement. The fixed part makes
        // empty messages count as well, so a flood of them also reaches the limit.
        const size_t charge = message.Data.size() + sizeof(QueuedEvent);
        reading->arrived.push_back({NSEvent(NSEventType::Message, message.Type, message.SequenceIDf,
                                            message.SequenceIDb, std::move(message.Data), ""),
                                    generation, reading->backlog->Claim(charge)});
      });
  // Goes before the check of fed, so that frames completed ahead of a malformed one are still
  // delivered before the Error and Disconnected.
  DispatchEvents(generation, reading->arrived);
  if (!fed) return CloseWithError(generation, fed.error());
  // Parked until the pump has handed enough of the backlog to the scripts.
  if (reading->backlog->ParkIfOver(max_receive_backlog_.load())) return;
  StartRead(reading);
}

// --- send thread ------------------------------------------------------------------------

void SocketConnection::SendThread() {
  while (!is_disposed_.load()) {
    uint64_t generation = 0;
    SocketPtr socket;
    {
      // Generation and socket are taken under one lock so that they belong together; events raised
      // by the writes below then carry the right generation.
      std::lock_guard lock(state_mutex_);
      generation = generation_;
      if (stream_ready_ && client_ && client_->connected()) socket = client_;
    }
    bool wrote = false;
    // A newer Connect closes this socket, which ends the burst.
    while (socket && socket->connected() && !pause_sending_.load() && !is_disposed_.load()) {
      // The frame stays queued while it is written, because a failed write must find it again at
      // the head.
      std::optional<SendQueue::Head> head = send_queue_.PeekHead();
      if (!head) break;
      WriteFrame(generation, socket, *head);
      wrote = true;
    }
    // After a burst the loop looks once more for a client and frames before it sleeps.
    if (!wrote) send_event_.Wait(kIdleWait);
  }
}

void SocketConnection::WriteFrame(uint64_t generation, const SocketPtr& socket,
                                  const SendQueue::Head& head) {
  try {
    const NSSendData& frame = *head.frame;
    const size_t size = frame.FrameSize();
    // A frame of 100000 bytes leaves the buffer at that size for the next ones; one of 300000
    // passes kSendBufferKeep (262144), and the buffer returns to 20480 after the write.
    if (send_buffer_.size() < size) send_buffer_ = Bytes(size);
    EncodeSendHeader(frame, send_buffer_);
    std::copy(frame.Data.begin(), frame.Data.end(), send_buffer_.begin() + kSendHeaderSize);
    // The frame is encoded whole on each attempt, and only the unsent tail is written. If 400 of
    // 1000 bytes went out earlier, this covers the last 600; if 250 more go out before a time-out,
    // 650 is recorded as progress.
    const std::span<const uint8_t> rest(send_buffer_.data() + head.sent, size - head.sent);
    const int timeout_ms = send_timeout_ms_.load();
    const TcpSocket::WriteResult result =
        socket->Write(rest, std::chrono::milliseconds(timeout_ms));
    const size_t sent = head.sent + result.written;
    // Before the frame leaves the queue, so a frame far above the usual
    // size holds no memory once it is gone.
    if (send_buffer_.size() > kSendBufferKeep) send_buffer_ = Bytes(kSendBufferSize);
    if (!result.error) {
      // Names the frame instead of dropping whatever is at the head, since the main thread may
      // have cancelled it during the write.
      send_queue_.Remove(head.frame);
      last_send_time_.store(curr_time_.load());
      return;
    }
    // No event and no pause: the frame stays queued until the next ConnectThread clears the queue.
    if (result.error == std::errc::operation_canceled) return;  // the client was dropped
    // Any I/O failure, the time-out among them: the frame stays at the head
    // and sending pauses until a script resumes or cancels.
    const std::string message =
        result.error == std::errc::timed_out
            ? fmt::format("Unable to write data to the transport connection: the write timed "
                          "out after {} ms",
                          timeout_ms)
            : fmt::format("Unable to write data to the transport connection: {}",
                          SocketErrorText(result.error));
    VornLog::Info(kTag, message);
    if (!send_queue_.RecordProgress(head.frame, sent) && sent > 0) {
      // Cancelled while it was being written: what went out cannot be
      // completed, and the server would read the next frame from its middle.
      CloseWithError(generation, fmt::format("CancelCurrentSend: {} of {} bytes of the frame were already sent; "
                                             "connection closed",
                                             sent, size));
      return;
    }
    // Set before the event goes out. In the other order, a script answering quickly with
    // ResumeSend could have its resume overwritten.
    pause_sending_.store(true);
    DispatchEvent(generation, NSEvent(NSEventType::SendTimedout, ""));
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
      // moving is empty at this point in every round, so the swap leaves msg_queue_ empty and
      // holds its lock only briefly.
      moving.swap(msg_queue_);
    }
    if (!moving.empty()) {
      size_t moved = 0;
      try {
        std::lock_guard lock(queue_mutex_);
        for (; moved < moving.size(); ++moved) queue_.push_back(std::move(moving[moved]));
      } catch (const std::exception& e) {
        LogErrorLine(fmt::format("[SockentConnection] ProcessThread: {} event(s) lost, first {}: {}",
                                 moving.size() - moved, ToString(moving[moved].event.Type),
                                 e.what()));
      }
      moving.clear();
      queue_filled_.notify_all();
      continue;
    }
    // Tested only when nothing was waiting, so events queued before disposal are still handed
    // over.
    if (is_disposed_.load()) return;
    msg_event_.Wait(kIdleWait);
  }
}

}  // namespace vorn
