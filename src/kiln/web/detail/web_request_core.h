#pragma once
// The requests in flight, in the order they were sent, and the thread that
// moves their transfers. Main thread only; the transfers' bytes arrive on
// the transfer thread meanwhile. Requests point back at it weakly, so a
// request handle kept past its engine simply finds the service gone.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kiln/web/detail/transfer_thread.h"
#include "kiln/web/web_request.h"

namespace kiln {
class Debug;
}

namespace kiln::detail {

class WebRequestCore : public std::enable_shared_from_this<WebRequestCore> {
 public:
  explicit WebRequestCore(Debug& debug);
  WebRequestCore(const WebRequestCore&) = delete;
  WebRequestCore& operator=(const WebRequestCore&) = delete;
  ~WebRequestCore();

  std::shared_ptr<WebRequest> Create(std::string url, HttpMethod method);

  // Adds a sent request. Its transfer joins the multi handle once its host
  // has a free connection, so its time-outs start only then.
  void Start(std::shared_ptr<WebRequest> request);
  // Takes a request out: its transfer leaves the transfer thread and the
  // next one waiting for that host goes in.
  void Detach(WebRequest& request);
  // A streamed transfer that waited for its fragments to be taken goes on.
  void Resume(const std::shared_ptr<WebTransfer>& transfer) { thread_.Resume(transfer); }

  void Pump();
  void AbortAll();
  size_t active() const { return active_.size(); }
  void SetMaxConnectionsPerHost(int count);
  int maxConnectionsPerHost() const { return max_per_host_; }
  void WaitForActivity(std::chrono::milliseconds max_wait);

 private:
  void Dispatch();
  void Undispatch(WebRequest& request);

  Debug& debug_;
  std::vector<std::shared_ptr<WebRequest>> active_;
  int max_per_host_ = 0;
  std::map<std::string, int> running_per_host_;  // transfers given to the thread
  uint64_t seen_activity_ = 0;                   // the thread's activity at the last pump
  TransferThread thread_;
};

}  // namespace kiln::detail
