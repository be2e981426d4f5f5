#include "kiln/web/detail/web_transfer.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

#include "kiln/web/detail/form_encoding.h"
#include "kiln/text.h"
#include "kiln/web/web_request.h"

namespace kiln::detail {
namespace {

constexpr long kStreamedReceiveBuffer = 128 * 1024;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// "HTTP/1.1 302 Found", "HTTP/2 200"
void ParseStatusLine(std::string_view line, WebResponse& out) {
  line.remove_prefix(5);  // "HTTP/"
  const size_t space = line.find(' ');
  std::string_view version = line.substr(0, space);
  const size_t dot = version.find('.');
  std::from_chars(version.data(), version.data() + (dot == std::string_view::npos ? version.size() : dot),
                  out.versionMajor);
  out.versionMinor = 0;
  if (dot != std::string_view::npos)
    std::from_chars(version.data() + dot + 1, version.data() + version.size(), out.versionMinor);
  if (space == std::string_view::npos) return;
  std::string_view rest = Trim(line.substr(space + 1));
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), out.statusCode);
  if (ec != std::errc()) out.statusCode = 0;
  out.statusMessage = std::string(Trim(rest.substr(static_cast<size_t>(end - rest.data()))));
}

// The one length that every Content-Length value names ("10", "10, 10"),
// or none when a value is not a plain decimal that fits, or two differ.
// Stricter than curl, which takes "0x10" for 0 and ignores what overflows.
std::optional<uint64_t> AnnouncedLength(const std::vector<std::string>& values) {
  std::optional<uint64_t> length;
  for (std::string_view value : values) {
    for (;;) {
      const size_t comma = value.find(',');
      const std::string_view item = Trim(value.substr(0, comma));
      uint64_t n = 0;
      const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), n);
      if (item.empty() || item.front() == '+' || ec != std::errc() || end != item.data() + item.size() ||
          n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) || (length && *length != n))
        return std::nullopt;
      length = n;
      if (comma == std::string_view::npos) break;
      value.remove_prefix(comma + 1);
    }
  }
  return length;
}

}  // namespace

WebTransfer::WebTransfer(const TransferSetup& setup)
    : is_file_(setup.is_file), fragment_size_(setup.fragment_size), max_body_size_(setup.max_body_size) {
  EnsureCurlInitialised();
  easy_.reset(curl_easy_init());
  if (!easy_) throw std::runtime_error("web request: cannot make a transfer");
  SetPointer(CURLOPT_ERRORBUFFER, error_);
  SetPointer(CURLOPT_URL, setup.url.c_str());
  SetPointer(CURLOPT_PRIVATE, this);
  Set(CURLOPT_NOSIGNAL, 1);
  // Urls come from scripts and servers: only what the game uses.
  SetPointer(CURLOPT_PROTOCOLS_STR, "http,https,file");
  Set(CURLOPT_FOLLOWLOCATION, setup.max_redirects > 0 ? 1 : 0);
  if (setup.max_redirects > 0) {
    Set(CURLOPT_MAXREDIRS, setup.max_redirects);
    // A server may send us elsewhere on the web, never into local files.
    SetPointer(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  // A streamed body is a large download: far fewer reads than curl's 16 KiB.
  if (setup.fragment_size > 0) Set(CURLOPT_BUFFERSIZE, kStreamedReceiveBuffer);
  Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(setup.connect_timeout.count()));
  Set(CURLOPT_TIMEOUT_MS, static_cast<long>(setup.timeout.count()));
  SetPointer(CURLOPT_HEADERFUNCTION, &WebTransfer::OnHeader);
  SetPointer(CURLOPT_HEADERDATA, this);
  SetPointer(CURLOPT_WRITEFUNCTION, &WebTransfer::OnBody);
  SetPointer(CURLOPT_WRITEDATA, this);
  SetPointer(CURLOPT_XFERINFOFUNCTION, &WebTransfer::OnProgress);
  SetPointer(CURLOPT_XFERINFODATA, this);
  Set(CURLOPT_NOPROGRESS, 0);

  if (setup.headers)
    for (const auto& [name, value] : *setup.headers) Append(header_list_, (name + ": " + value).c_str());
  if (setup.disable_cache) {
    Append(header_list_, "Cache-Control: no-cache");
    Append(header_list_, "Pragma: no-cache");
  }
  if (setup.method == HttpMethod::Post) ApplyBody(setup);
  if (header_list_) SetPointer(CURLOPT_HTTPHEADER, header_list_.get());
}

void WebTransfer::ApplyBody(const TransferSetup& setup) {
  // Waiting for "100 Continue" would only add a round trip.
  Append(header_list_, "Expect:");
  Set(CURLOPT_POST, 1);
  if (setup.raw_body) {
    post_body_.assign(setup.raw_body->begin(), setup.raw_body->end());
    Append(header_list_, ("Content-Type: " + setup.raw_content_type).c_str());
  } else if (setup.form && setup.form->EffectiveUsage() == FormUsage::Multipart) {
    mime_ = BuildMultipart(easy_.get(), *setup.form);
    SetPointer(CURLOPT_MIMEPOST, mime_.get());
    return;
  } else if (setup.form && setup.form->EffectiveUsage() == FormUsage::RawJson) {
    post_body_ = EncodeJsonForm(*setup.form);
    Append(header_list_, "Content-Type: application/json");
  } else if (setup.form) {
    post_body_ = EncodeUrlForm(*setup.form);
  }
  SetPointer(CURLOPT_POSTFIELDS, post_body_.data());
  if (curl_easy_setopt(easy_.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(post_body_.size())) != CURLE_OK)
    throw std::runtime_error("web request: cannot set the body size");
}

void WebTransfer::Set(CURLoption option, long value) {
  if (CURLcode rc = curl_easy_setopt(easy_.get(), option, value); rc != CURLE_OK)
    throw std::runtime_error(fmt::format("web request: {}", curl_easy_strerror(rc)));
}

template <class T>
void WebTransfer::SetPointer(CURLoption option, T value) {
  if (CURLcode rc = curl_easy_setopt(easy_.get(), option, value); rc != CURLE_OK)
    throw std::runtime_error(fmt::format("web request: {}", curl_easy_strerror(rc)));
}

bool WebTransfer::connected() const {
  std::lock_guard lock(mutex_);
  return header_seen_ || dl_now_ > 0 || connect_seen_;
}

std::pair<int64_t, int64_t> WebTransfer::download_progress() const {
  std::lock_guard lock(mutex_);
  return {dl_now_, content_length_};
}

std::pair<int64_t, int64_t> WebTransfer::upload_progress() const {
  std::lock_guard lock(mutex_);
  if (ul_total_ <= 0 && ul_now_ <= 0) return {0, -1};
  return {ul_now_, ul_total_ > 0 ? ul_total_ : -1};
}

void WebTransfer::NoteCurlInfo() {
  if (!connect_seen_) {
    // A kept-alive connection taken again reports no connect time at all;
    // the request having been sent on it says it was connected.
    curl_off_t connect_time = 0;
    curl_off_t pretransfer_time = 0;
    curl_easy_getinfo(easy_.get(), CURLINFO_CONNECT_TIME_T, &connect_time);
    curl_easy_getinfo(easy_.get(), CURLINFO_PRETRANSFER_TIME_T, &pretransfer_time);
    connect_seen_ = connect_time > 0 || pretransfer_time > 0;
  }
  if (header_seen_) {
    curl_off_t length = -1;
    curl_easy_getinfo(easy_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    content_length_ = length < 0 ? -1 : length;
  }
}

std::vector<WebTransfer::Fragment> WebTransfer::TakeFullFragments(bool& paused) {
  std::lock_guard lock(mutex_);
  paused = paused_;
  return std::exchange(full_, {});
}

void WebTransfer::Resume() {
  {
    std::lock_guard lock(mutex_);
    if (!paused_) return;
    paused_ = false;
  }
  curl_easy_pause(easy_.get(), CURLPAUSE_CONT);
}

std::vector<WebTransfer::Fragment> WebTransfer::TakeLastFragments() {
  std::lock_guard lock(mutex_);
  auto all = std::exchange(full_, {});
  if (!current_.empty()) all.push_back(std::exchange(current_, {}));
  return all;
}

bool WebTransfer::done() const {
  std::lock_guard lock(mutex_);
  return done_;
}

CURLcode WebTransfer::result() const {
  std::lock_guard lock(mutex_);
  return result_;
}

void WebTransfer::MarkDone(CURLcode result) {
  std::lock_guard lock(mutex_);
  curl_off_t received = 0;
  if (curl_easy_getinfo(easy_.get(), CURLINFO_SIZE_DOWNLOAD_T, &received) == CURLE_OK && received > dl_now_)
    dl_now_ = received;
  NoteCurlInfo();
  done_ = true;
  result_ = result;
  // No content decoding is asked for, so the body arrives as counted on the wire.
  if (result == CURLE_OK && announced_ && body_bytes_ != *announced_) {
    result_ = CURLE_PARTIAL_FILE;
    failure_ = fmt::format("body cut short: {} of {} bytes", body_bytes_, *announced_);
  }
}

std::string WebTransfer::ErrorText() const {
  std::lock_guard lock(mutex_);
  if (!failure_.empty()) return failure_;
  return error_[0] ? std::string(error_) : std::string(curl_easy_strerror(result_));
}

bool WebTransfer::Fail(std::string reason) {
  failure_ = std::move(reason);
  return false;
}

std::string WebTransfer::BodyLimitText() const {
  return fmt::format("response body larger than the limit of {} bytes", max_body_size_);
}

WebResponse WebTransfer::TakeResponse() {
  std::lock_guard lock(mutex_);
  WebResponse out = std::move(response_);
  response_ = {};
  if (is_file_) {
    // A file has no status line; having read it is the success.
    out.statusCode = 200;
    out.statusMessage = "OK";
  }
  return out;
}

// Any count other than the one given makes curl stop the transfer.
size_t WebTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<WebTransfer*>(self);
  std::lock_guard lock(t->mutex_);
  return t->HeaderLine(std::string_view(data, size * count)) ? size * count : 0;
}

bool WebTransfer::HeaderLine(std::string_view line) {
  line = Trim(line);
  if (line.empty()) return headers_done_ || EndOfHeaders();
  header_seen_ = true;
  if (line.starts_with("HTTP/")) {
    // Interim (1xx) responses come first; only the last status line counts.
    response_ = {};
    content_lengths_.clear();
    chunked_ = false;
    headers_done_ = false;
    announced_.reset();  // a followed redirect announced its own body
    ParseStatusLine(line, response_);
    return true;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return true;
  std::string_view name = Trim(line.substr(0, colon));
  std::string_view value = Trim(line.substr(colon + 1));
  if (!headers_done_) {  // trailers do not frame the body
    if (EqualsIgnoringCase(name, "Content-Length")) content_lengths_.emplace_back(value);
    if (EqualsIgnoringCase(name, "Transfer-Encoding")) chunked_ = true;
  }
  response_.headers.emplace_back(std::string(name), std::string(value));
  return true;
}

bool WebTransfer::EndOfHeaders() {
  if (response_.statusCode < 200) return true;  // an interim answer: the real one follows
  headers_done_ = true;
  // These carry no body whatever they announce; a chunked body is framed by its chunks.
  const int status = response_.statusCode;
  if (status == 204 || status == 304 || chunked_ || content_lengths_.empty()) return true;
  announced_ = AnnouncedLength(content_lengths_);
  if (!announced_) return Fail("invalid Content-Length in the response");
  if (!StreamedBodyLocked() && WantedBody() && *announced_ > max_body_size_) return Fail(BodyLimitText());
  return true;
}

size_t WebTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<WebTransfer*>(self);
  std::lock_guard lock(t->mutex_);
  // A consumer that fell behind: curl keeps these bytes and offers them
  // again on Resume.
  if (t->StreamedBodyLocked() && t->full_.size() * t->fragment_size_ >= kMaxHeldBytes) {
    t->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  return t->Body(data, size * count) ? size * count : 0;
}

bool WebTransfer::streamed_body() const {
  std::lock_guard lock(mutex_);
  return StreamedBodyLocked();
}

bool WebTransfer::StreamedBodyLocked() const {
  return streaming_body_ ? *streaming_body_ : fragment_size_ > 0 && WantedBody();
}

bool WebTransfer::Body(const char* data, size_t size) {
  body_bytes_ += size;
  if (!streaming_body_) streaming_body_ = StreamedBodyLocked();
  if (!*streaming_body_) {
    std::vector<uint8_t>& kept = response_.data;
    if (!WantedBody()) {
      // The start of an error page says what went wrong; the rest is dropped.
      const size_t room = WebRequest::kMaxErrorBodySize - kept.size();
      kept.insert(kept.end(), data, data + std::min(size, room));
      return true;
    }
    if (size > max_body_size_ - kept.size()) return Fail(BodyLimitText());
    kept.insert(kept.end(), data, data + size);
    return true;
  }
  while (size > 0) {
    if (current_.capacity() < fragment_size_) current_.reserve(fragment_size_);
    const size_t take = std::min(size, fragment_size_ - current_.size());
    current_.insert(current_.end(), data, data + take);
    data += take;
    size -= take;
    if (current_.size() == fragment_size_) full_.push_back(std::exchange(current_, {}));
  }
  return true;
}

int WebTransfer::OnProgress(void* self, curl_off_t, curl_off_t dl_now, curl_off_t ul_total,
                            curl_off_t ul_now) {
  auto* t = static_cast<WebTransfer*>(self);
  std::lock_guard lock(t->mutex_);
  t->dl_now_ = dl_now;
  t->ul_now_ = ul_now;
  t->ul_total_ = ul_total;
  t->NoteCurlInfo();
  return 0;
}

}  // namespace kiln::detail
