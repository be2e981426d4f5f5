#pragma once
// One HTTP(S) or file:// request, driven by the engine's WebRequestService.
// Main thread only: it is set up, sent, pumped and called back there; its
// bytes arrive on the service's transfer thread between frames.
//
// Every callback runs inside Engine::step, never inside network code, and a
// callback may abort any request (its own too), send new ones or drop its
// handles. After the end all callbacks are released, so they may capture the
// request's own handle.
//
// Ending, exactly one of:
//   - Finished: a full response arrived, whatever its status; if the body
//     was streamed, the last fragment batch (isLast) comes first, then
//     OnFinished.
//   - Error / ConnectionTimedOut / TimedOut: no response (a response cut
//     short of its Content-Length, or with one that does not parse, counts
//     as none); OnFinished runs, no isLast batch.
//   - Aborted (Abort, AbortAll, the engine going away): nothing runs.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kiln/web/web_form.h"
#include "kiln/web/web_request_state.h"
#include "kiln/web/web_response.h"

namespace kiln {

namespace detail {
class WebTransfer;
class WebRequestCore;
}  // namespace detail

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  using Fragment = std::vector<uint8_t>;
  // Bytes moved so far and the announced total (-1 when unknown).
  using ProgressHandler = std::function<void(WebRequest&, int64_t done, int64_t total)>;
  // The fragments received since the last call, in order; every fragment is
  // full-sized except the last one of the last batch.
  using FragmentHandler = std::function<void(WebRequest&, std::vector<Fragment> fragments, bool isLast)>;
  using FinishedHandler = std::function<void(WebRequest&)>;

  static constexpr std::chrono::milliseconds kDefaultConnectTimeout{20'000};
  static constexpr std::chrono::milliseconds kDefaultTimeout{60'000};
  // Far above any manifest or page the game fetches whole.
  static constexpr size_t kDefaultMaxBodySize = size_t{256} << 20;
  // What is kept of the body of an answer that is not 2xx; the rest is read
  // and dropped.
  static constexpr size_t kMaxErrorBodySize = size_t{64} << 10;

  struct Key;  // only the service makes requests
  WebRequest(const Key&, std::weak_ptr<detail::WebRequestCore> core, std::string url,
             HttpMethod method);
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  const std::string& url() const { return url_; }
  HttpMethod method() const { return method_; }
  // The host part of the url ("" for file:// and for a url that does not parse).
  const std::string& uriHost() const { return host_; }

  // --- set-up, before Send ---------------------------------------------------
  // Throws std::invalid_argument for a name or value that would break the
  // header block (CR, LF, NUL; a name with ':' or blanks).
  void SetRequestHeader(std::string name, std::string value);
  // Zero: no limit of the request's own (a connect still gives up after the
  // network library's 300 s). Throws std::invalid_argument below zero.
  void SetConnectTimeout(std::chrono::milliseconds timeout);
  void SetTimeout(std::chrono::milliseconds timeout);
  // There is no response cache; disabling it asks every cache on the way
  // to pass the request through.
  void SetDisableCache(bool disable);
  void SetFormUsage(FormUsage usage);
  void AddField(std::string name, std::string value);
  void AddBinaryData(std::string name, std::vector<uint8_t> content, std::string fileName = {},
                     std::string mimeType = {});
  // The whole POST body; excludes fields and binary parts.
  void SetRawData(std::vector<uint8_t> body, std::string contentType = "application/octet-stream");
  // Streams the body of a 2xx response (or a file) to OnFragments in pieces
  // of `fragmentSize` bytes instead of keeping it in the response. Other
  // responses keep the start of their body in memory, for its error text.
  // Between frames the transfer runs ahead by at most 8 MiB of fragments,
  // then waits for the next frame to take them.
  void SetStreaming(size_t fragmentSize);
  // A 2xx body (or a file) kept in memory that is, or is announced as,
  // longer than this ends the request with Error instead. Bodies of other
  // answers never fail for their size: only their first kMaxErrorBodySize
  // bytes are kept.
  void SetMaxBodySize(size_t bytes);
  // Follows up to `count` redirects (http and https only) and reports the
  // last answer; 0, the default, reports the redirect itself. Throws
  // std::invalid_argument outside 0..kMaxRedirects.
  static constexpr int kMaxRedirects = 32;
  void SetMaxRedirects(int count);

  void OnDownloadProgress(ProgressHandler fn) { on_download_progress_ = std::move(fn); }
  void OnUploadProgress(ProgressHandler fn) { on_upload_progress_ = std::move(fn); }
  void OnFragments(FragmentHandler fn) { on_fragments_ = std::move(fn); }
  // Asked at each frame before a streamed body's fragments are handed
  // over; false leaves them with the transfer (which waits once it holds
  // 8 MiB) and holds back a good end, so a consumer that writes elsewhere
  // keeps the memory in flight bounded. A failed end is not held back.
  void OnFragmentsWanted(std::function<bool()> fn) { fragments_wanted_ = std::move(fn); }
  void OnFinished(FinishedHandler fn) { on_finished_ = std::move(fn); }

  // The transfer starts at once, or once its host has a free connection
  // (until then it is Queued); what it brings is delivered from the next
  // frame on. Throws std::logic_error when the
  // request was already sent, when a GET carries a body, when raw data and
  // form parts are mixed, for a JSON form with binary parts, or when its
  // engine is gone. A url that cannot be fetched is not thrown: the request
  // ends with Error on the next frame.
  void Send();
  // Stops the transfer; no callback of this request runs afterwards.
  // Harmless when it has already ended.
  void Abort();

  // --- outcome -------------------------------------------------------------------
  WebRequestState state() const { return state_; }
  bool isDone() const { return IsFinal(state_); }
  // Finished with a 2xx status.
  bool succeeded() const { return state_ == WebRequestState::Finished && response_ && response_->isSuccess(); }
  // Present only when Finished.
  const std::optional<WebResponse>& response() const { return response_; }
  // Why it ended without a response; empty otherwise.
  const std::string& error() const { return error_; }
  int64_t downloadedBytes() const { return downloaded_; }
  int64_t uploadedBytes() const { return uploaded_; }

 private:
  friend class detail::WebRequestCore;

  // Called by the service once per frame while the request is in flight.
  void Advance();
  void Finish();
  // Leaves the service, then Release.
  void End(WebRequestState state);
  // Frees the transfer (already out of the service) and the callbacks.
  void Release(WebRequestState state);
  template <class Fn, class... Args>
  bool Call(const Fn& member, Args&&... args);
  void RequireUnsent(const char* what) const;
  void ValidateBody() const;
  bool InFlight() const { return !IsFinal(state_); }

  std::weak_ptr<detail::WebRequestCore> core_;
  std::string url_;
  std::string host_;
  HttpMethod method_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::chrono::milliseconds connect_timeout_ = kDefaultConnectTimeout;
  std::chrono::milliseconds timeout_ = kDefaultTimeout;
  bool disable_cache_ = false;
  WebForm form_;
  std::optional<std::vector<uint8_t>> raw_body_;
  std::string raw_content_type_;
  size_t fragment_size_ = 0;  // 0: no streaming
  size_t max_body_size_ = kDefaultMaxBodySize;
  int max_redirects_ = 0;

  ProgressHandler on_download_progress_;
  ProgressHandler on_upload_progress_;
  FragmentHandler on_fragments_;
  std::function<bool()> fragments_wanted_;
  FinishedHandler on_finished_;

  WebRequestState state_ = WebRequestState::Initial;
  std::optional<WebResponse> response_;
  std::string error_;
  int64_t downloaded_ = 0;
  int64_t uploaded_ = 0;
  std::pair<int64_t, int64_t> reported_download_{0, -1};
  std::pair<int64_t, int64_t> reported_upload_{0, -1};
  // While in flight; null for a refused url. Shared with the transfer
  // thread until it has taken the transfer out.
  std::shared_ptr<detail::WebTransfer> transfer_;
  std::string refused_;                            // why the url was refused at Send
  std::string host_key_;                           // "scheme://host:port"; "" for files
  bool dispatched_ = false;                        // its transfer is in the multi handle
};

struct WebRequest::Key {
 private:
  friend class detail::WebRequestCore;
  Key() = default;
};

}  // namespace kiln
