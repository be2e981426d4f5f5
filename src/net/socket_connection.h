#pragma once
// SocketConnection: one TCP connection to the game server, with its events.
//
// Threads: the main thread (every public call and the per-frame pump in
// Update), one connect thread per Connect, one I/O thread on which connect
// and read completions run, one send thread and one process thread (the
// three started by the first Connect, ended by Dispose). Events raised off
// the main thread go to the process thread, which hands them to the main
// thread; script handlers run only in the pump, with no lock held.
//
// Every Connect starts a new generation; completions, reads and events of
// an earlier generation are dropped, so a quick reconnect never mixes
// streams. Frames that arrived before the server closed the connection are
// still delivered, in order, before Disconnected; those of a client this
// side dropped (Disconnect) are not.
//
// Both directions are bounded: reading stops while the messages not yet
// handed to the scripts exceed max_receive_backlog (TCP then pushes back),
// and a Send past max_send_queue is refused.
//
// IsClosed is never cleared, so an object raises at most one Disconnected
// in its life: after a close, reconnect with a new object.
//
// The protocol is plaintext: anything a script sends can be read on the way.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "kiln/behaviour.h"
#include "kiln/expected.h"
#include "net/auto_reset_event.h"
#include "net/frame_reader.h"
#include "net/ns_records.h"
#include "net/receive_backlog.h"
#include "net/send_queue.h"

namespace kiln {
class Engine;
}

namespace vorn {

class SocketIoThread;
class TcpSocket;

// Raised by Connect on a disposed connection.
class ObjectDisposedError : public std::logic_error {
 public:
  explicit ObjectDisposedError(std::string object_name);
  const std::string& object_name() const { return object_name_; }

 private:
  std::string object_name_;
};

class SocketConnection : public kiln::Behaviour {
 public:
  using SocketConnected = std::function<void(SocketConnection&)>;
  using ConnectTimedout = std::function<void(SocketConnection&)>;
  using SendTimedout = std::function<void(SocketConnection&)>;
  using SocketDisconnected = std::function<void(SocketConnection&)>;
  using SocketError = std::function<void(SocketConnection&, const std::string& error)>;
  using SocketMessage = std::function<void(SocketConnection&, uint16_t message_id,
                                           uint32_t sequence_id_f, uint32_t sequence_id_b,
                                           const Bytes& payload)>;

  static constexpr int kDefaultConnectionTimeout = 10;  // seconds
  static constexpr int kDefaultSendTimeout = 15000;     // milliseconds
  static constexpr uint32_t kDefaultMaxReceivePayload = 16u << 20;
  static constexpr size_t kDefaultMaxReceiveBacklog = size_t{64} << 20;
  static constexpr size_t kDefaultMaxSendQueue = size_t{16} << 20;

  // A new scene object "SocketConnection" holding a new connection.
  static SocketConnection& Create(kiln::Engine& engine);

  SocketConnection();
  ~SocketConnection() override;

  // Script handlers; main thread only. Unset ones are skipped.
  SocketConnected OnSocketConnected;
  SendTimedout OnSendTimedout;
  ConnectTimedout OnConnectTimedout;
  SocketDisconnected OnSocketDisconnected;
  SocketError OnSocketError;
  SocketMessage OnSocketMessage;

  // 1, 2, ... ; wraps to 1, never 0, and never repeats a number across the wrap.
  uint32_t NextSequence();
  // Throws ObjectDisposedError once disposed.
  void Connect(const std::string& host, uint16_t port);
  // Ignored unless connected. Refused, with the reason, when the queued
  // frames would pass max_send_queue. Throws std::length_error for a
  // payload the 32-bit length field cannot describe.
  kiln::Expected<void> Send(uint16_t type, uint32_t sequence_id_f, Bytes data);
  // Drops the head frame and resumes sending. A head frame already part-way
  // out cannot be dropped without corrupting the server's stream, so the
  // connection is then closed with an Error.
  void CancelCurrentSend();
  // Resumes after a send time-out, continuing the head frame where it stopped.
  void ResumeSend();
  void Disconnect(bool force = false);
  void Dispose();

  int SendTimeout() const { return send_timeout_ms_.load(); }
  // Milliseconds, > 0, or -1 for no limit.
  void set_SendTimeout(int milliseconds);
  int ConnectionTimeout() const { return connection_timeout_s_.load(); }
  // Seconds, >= 0.
  void set_ConnectionTimeout(int seconds);
  bool IsSocketConnected() const;
  bool IsClosed() const { return is_closed_.load(); }
  bool IsDisposed() const { return is_disposed_.load(); }
  float LastSendTime() const { return last_send_time_.load(); }
  float LastReceiveTime() const { return last_receive_time_.load(); }
  const std::string& Host() const { return host_; }
  uint16_t Port() const { return port_; }

  // Native settings and diagnostics (not in the script API).
  uint32_t max_receive_payload() const { return max_receive_payload_.load(); }
  void set_max_receive_payload(uint32_t bytes) { max_receive_payload_.store(bytes); }
  // Received messages (payload and bookkeeping) not yet handed to the scripts.
  size_t max_receive_backlog() const { return max_receive_backlog_.load(); }
  void set_max_receive_backlog(size_t bytes) { max_receive_backlog_.store(bytes); }
  // Frames (header, payload and bookkeeping) waiting to be written.
  size_t max_send_queue() const { return max_send_queue_.load(); }
  void set_max_send_queue(size_t bytes) { max_send_queue_.store(bytes); }
  // Blocks until the pump has something to deliver, or the time-out.
  bool WaitForEvents(std::chrono::milliseconds timeout);
  // Events raised but not yet delivered by the pump.
  size_t PendingEventCount() const;
  // Events the next pump will deliver (already handed to the main thread).
  size_t ReadyEventCount() const;
  size_t QueuedFrameCount() const { return send_queue_.size(); }
  size_t QueuedSendBytes() const { return send_queue_.bytes(); }
  // The current connection's backlog, and whether its reading is stopped.
  size_t ReceiveBacklogBytes() const;
  bool IsReceivingPaused() const;
  void SetSequenceForTesting(uint32_t last) { send_sequence_ = last; }

 protected:
  void Update() override;  // the per-frame pump
  void OnDestroy() override;

 private:
  struct QueuedEvent {
    NSEvent event;
    uint64_t generation;
    ReceiveBacklog::Share share;  // a Message's claim on the backlog
  };
  using SocketPtr = std::shared_ptr<TcpSocket>;
  // The read side of one connection; the I/O thread's while a read is
  // pending, the main thread's while it is parked.
  struct Reading {
    Reading(uint64_t generation, SocketPtr socket, uint32_t max_payload);
    uint64_t generation;
    SocketPtr socket;
    FrameReader frames;
    Bytes chunk;
    std::vector<QueuedEvent> arrived;  // the frames completed by one read
    std::shared_ptr<ReceiveBacklog> backlog;
  };
  using ReadingPtr = std::shared_ptr<Reading>;

  void Init();
  // --- threads ------------------------------------------------------------
  void ConnectThread(uint64_t generation, std::string host, uint16_t port, int timeout_s);
  void ConnectCallback(uint64_t generation, const SocketPtr& socket, const std::error_code& error);
  void StartRead(const ReadingPtr& reading);
  void HandleDataReceived(const ReadingPtr& reading, const std::error_code& error, size_t got);
  void ReceiveBytes(const ReadingPtr& reading, size_t got);
  void SendThread();
  void WriteFrame(uint64_t generation, const SocketPtr& socket, const SendQueue::Head& head);
  void ProcessThread();
  // --- shared helpers -------------------------------------------------------
  void DispatchEvent(uint64_t generation, NSEvent event);
  // Several at once, in order, under one lock (the frames of one read).
  void DispatchEvents(uint64_t generation, std::vector<QueuedEvent>& events);
  void OnError(uint64_t generation, std::string text);
  // A failure that is not a socket error: an Error event and the error log.
  void OnConnectFailure(uint64_t generation, const std::string& text);
  void OnClosed(uint64_t generation);
  // An unrecoverable stream fault: Error, then the closed path.
  void CloseWithError(uint64_t generation, std::string text);
  bool IsCurrent(uint64_t generation) const;
  uint64_t CurrentGeneration() const;
  // The socket of `generation` if it is still the current client.
  SocketPtr ClientOf(uint64_t generation) const;
  ReadingPtr CurrentReading() const;
  bool HasClient() const;
  // Takes the client away (logging as Disconnect does) if `generation` is
  // still current, or unconditionally when `generation` is 0.
  void DropClient(uint64_t generation);
  // After a failed connect: lets go of `socket` if it is still the client.
  void DropClientIfOwner(uint64_t generation, const SocketPtr& socket);
  // Starts the parked read again once the scripts have caught up.
  void ResumeReadingIfCaughtUp();
  void ProcessEvent(const NSEvent& event);
  void LogLine(const std::string& line);
  void LogErrorLine(const std::string& line);
  void Shutdown();
  void ReapFinishedThreads();

  // --- main thread only -------------------------------------------------------
  std::string host_;
  uint16_t port_ = 0;
  bool is_initialized_ = false;
  uint32_t send_sequence_ = 0;
  bool shut_down_ = false;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Worker> connect_threads_;
  std::thread send_thread_;
  std::thread process_thread_;
  // Made by Init, ended by Shutdown once no other thread uses it.
  std::unique_ptr<SocketIoThread> io_thread_;

  // --- state_mutex_ guards the current connection --------------------------
  mutable std::mutex state_mutex_;
  std::condition_variable connect_done_;  // a connect finished or was superseded
  uint64_t generation_ = 0;               // of the latest Connect (or Dispose)
  SocketPtr client_;                      // _client
  bool stream_ready_ = false;             // _stream: set once the connect completed
  uint64_t completed_generation_ = 0;     // latest generation whose connect completed
  ReadingPtr reading_;                    // the client's read side once connected

  // --- atomics shared by all threads ------------------------------------------
  std::atomic<bool> pause_sending_{false};
  std::atomic<bool> is_closed_{false};
  std::atomic<bool> is_disposed_{false};
  std::atomic<int> send_timeout_ms_{kDefaultSendTimeout};
  std::atomic<int> connection_timeout_s_{kDefaultConnectionTimeout};
  std::atomic<uint32_t> max_receive_payload_{kDefaultMaxReceivePayload};
  std::atomic<size_t> max_receive_backlog_{kDefaultMaxReceiveBacklog};
  std::atomic<size_t> max_send_queue_{kDefaultMaxSendQueue};
  std::atomic<float> curr_time_{-1};
  std::atomic<float> last_send_time_{-1};
  std::atomic<float> last_receive_time_{-1};

  // --- the send queue (own lock) and the send thread's buffer -----------------
  SendQueue send_queue_;
  AutoResetEvent send_event_;
  // The buffer each frame is assembled in: grows for a big frame and goes
  // back to its first size after one far above it.
  static constexpr size_t kSendBufferSize = 20480;
  static constexpr size_t kSendBufferKeep = 256 * 1024;
  Bytes send_buffer_ = Bytes(kSendBufferSize);  // send thread only

  // --- events ---------------------------------------------------------------------
  mutable std::mutex msg_mutex_;  // guards msg_queue_
  std::deque<QueuedEvent> msg_queue_;
  AutoResetEvent msg_event_;
  mutable std::mutex queue_mutex_;  // guards queue_
  std::condition_variable queue_filled_;
  std::deque<QueuedEvent> queue_;
};

}  // namespace vorn
