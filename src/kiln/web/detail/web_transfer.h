#pragma once
// One request's libcurl easy handle and what its callbacks collected. The
// callbacks run inside curl_multi_perform on the main thread and only
// buffer; the request hands the results on afterwards.

#include <chrono>
#include <cstdint>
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

  // Throws std::runtime_error when curl refuses the set-up.
  explicit WebTransfer(const TransferSetup& setup);
  WebTransfer(const WebTransfer&) = delete;
  WebTransfer& operator=(const WebTransfer&) = delete;

  CURL* easy() const { return easy_.get(); }
  static WebTransfer* From(CURL* easy);

  bool connected() const;
  // (done, total); total -1 when unknown.
  std::pair<int64_t, int64_t> download_progress() const;
  std::pair<int64_t, int64_t> upload_progress() const;
  // The full fragments collected since the last call.
  std::vector<Fragment> TakeFullFragments();

  // A transfer curl calls complete still fails when its body falls short
  // of the announced length.
  void MarkDone(CURLcode result);
  bool done() const { return done_; }
  CURLcode result() const { return result_; }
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
  // A 2xx answer or a file: the body the caller asked for, not an error page.
  bool WantedBody() const { return is_file_ || response_.isSuccess(); }
  std::string BodyLimitText() const;
  void ApplyBody(const TransferSetup& setup);
  void Set(CURLoption option, long value);
  template <class T>
  void SetPointer(CURLoption option, T value);

  EasyHandle easy_;
  HeaderList header_list_;
  MimeHandle mime_;
  std::string post_body_;  // curl reads it in place
  char error_[CURL_ERROR_SIZE] = {};

  bool is_file_ = false;
  size_t fragment_size_ = 0;
  size_t max_body_size_ = 0;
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

  bool done_ = false;
  CURLcode result_ = CURLE_OK;
};

}  // namespace kiln::detail
