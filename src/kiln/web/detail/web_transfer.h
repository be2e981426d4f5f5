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

  void MarkDone(CURLcode result) {
    done_ = true;
    result_ = result;
  }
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
  void HeaderLine(std::string_view line);
  void Body(const char* data, size_t size);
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
  bool header_seen_ = false;
  std::optional<bool> streaming_body_;  // decided at the first body byte
  WebResponse response_;
  Fragment current_;
  std::vector<Fragment> full_;
  curl_off_t dl_now_ = 0, ul_now_ = 0, ul_total_ = 0;

  bool done_ = false;
  CURLcode result_ = CURLE_OK;
};

}  // namespace kiln::detail
