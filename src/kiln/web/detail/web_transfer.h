#pragma once
// One request's libcurl easy handle and what its callbacks collected. The
// callbacks run on the transfer thread and only buffer; the request takes
// the results on the main thread at frame time. A streamed body runs ahead
// of its consumer by at most kMaxHeldBytes: past that the transfer pauses
// until the fragments are taken.
//
// Threads: the easy handle is the transfer thread's once the transfer is
// added to it; everything the callbacks collect is guarded by mutex_.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kiln/web/detail/curl_handles.h"
#include "kiln/web/web_form.h"
#include "kiln/web/web_request_state.h"
#include "kiln/web/web_response.h"

namespace kiln::detail {

struct TransferSetup {
  std::string url;
  bool is_file = false;
  HttpMethod method = HttpMethod::Get;
  const std::vector<std::pair<std::string, std::string>>* headers = nullptr;
  std::chrono::milliseconds connect_timeout{0};
  std::chrono::milliseconds timeout{0};
  bool disable_cache = false;
  const WebForm* form = nullptr;
  const std::vector<uint8_t>* raw_body = nullptr;  // null: the form (if any)
  std::string raw_content_type;
  size_t fragment_size = 0;  // 0: keep the body in memory
  size_t max_body_size = 0;  // past it a body kept in memory fails the transfer
  int max_redirects = 0;     // 0: a redirect is the answer
};

class WebTransfer {
 public:
  using Fragment = std::vector<uint8_t>;
  static constexpr size_t kMaxHeldBytes = size_t{8} << 20;

  // Throws std::runtime_error when curl refuses the set-up.
  explicit WebTransfer(const TransferSetup& setup);
  WebTransfer(const WebTransfer&) = delete;
  WebTransfer& operator=(const WebTransfer&) = delete;

  // Transfer thread only, once added.
  CURL* easy() const { return easy_.get(); }

  bool connected() const;
  // (done, total); total -1 when unknown.
  std::pair<int64_t, int64_t> download_progress() const;
  std::pair<int64_t, int64_t> upload_progress() const;
  // The full fragments collected since the last call. `paused` tells
  // whether the transfer waited for them and must be resumed (Resume).
  std::vector<Fragment> TakeFullFragments(bool& paused);

  // Transfer thread: lets a paused transfer go on. Calls back into the
  // body callback, so never under mutex_.
  void Resume();
  // Transfer thread. A transfer curl calls complete still fails when its
  // body falls short of the announced length.
  void MarkDone(CURLcode result);
  bool done() const;
  CURLcode result() const;
  std::string ErrorText() const;

  // After a successful end: whether the body went to fragments (ask first),
  // then the response.
  WebResponse TakeResponse();
  bool streamed_body() const;
  // After a successful end: the rest of a streamed body.
  std::vector<Fragment> TakeLastFragments();

 private:
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t dl_total, curl_off_t dl_now, curl_off_t ul_total,
                        curl_off_t ul_now);
  // Each returns false to stop the transfer, with the reason in failure_.
  bool HeaderLine(std::string_view line);
  bool EndOfHeaders();
  bool Body(const char* data, size_t size);
  bool Fail(std::string reason);
  bool StreamedBodyLocked() const;
  // Transfer thread, under mutex_: what curl knows that the main thread asks for.
  void NoteCurlInfo();
  // A 2xx answer or a file: the body the caller asked for, not an error page.
  bool WantedBody() const { return is_file_ || response_.isSuccess(); }
  std::string BodyLimitText() const;
  void ApplyBody(const TransferSetup& setup);
  void Set(CURLoption option, long value);
  template <class T>
  void SetPointer(CURLoption option, T value);

  // Set up on the main thread before the transfer is added, then curl's.
  EasyHandle easy_;
  HeaderList header_list_;
  MimeHandle mime_;
  std::string post_body_;  // curl reads it in place
  char error_[CURL_ERROR_SIZE] = {};  // written by curl; read under mutex_ once done
  const bool is_file_;
  const size_t fragment_size_;
  const size_t max_body_size_;

  mutable std::mutex mutex_;  // guards everything below
  bool header_seen_ = false;
  // The framing of the current answer: its Content-Length values, whether
  // it is chunked, and once its headers are complete, the length it promised.
  std::vector<std::string> content_lengths_;
  bool chunked_ = false;
  bool headers_done_ = false;
  std::optional<uint64_t> announced_;
  uint64_t body_bytes_ = 0;
  std::string failure_;  // why this side stopped or refused the transfer
  std::optional<bool> streaming_body_;  // decided at the first body byte
  WebResponse response_;
  Fragment current_;
  std::vector<Fragment> full_;
  curl_off_t dl_now_ = 0, ul_now_ = 0, ul_total_ = 0;
  int64_t content_length_ = -1;
  bool connect_seen_ = false;
  bool paused_ = false;  // the body callback refused data until the fragments are taken

  bool done_ = false;
  CURLcode result_ = CURLE_OK;
};

}  // namespace kiln::detail
