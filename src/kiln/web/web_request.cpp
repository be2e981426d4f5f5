#include "kiln/web/web_request.h"

#include <fmt/format.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "kiln/web/detail/web_request_core.h"
#include "kiln/web/detail/web_transfer.h"

namespace kiln {
namespace {

bool HasBreakingChar(std::string_view s) { return s.find_first_of("\r\n", 0) != std::string_view::npos || s.find('\0') != std::string_view::npos; }

struct ParsedUrl {
  std::string scheme;
  std::string host;
  std::string port;
  std::string path;  // decoded
  bool ok = false;
};

std::string Part(CURLU* url, CURLUPart which, unsigned flags = 0) {
  char* part = nullptr;
  if (curl_url_get(url, which, &part, flags) != CURLUE_OK) return {};
  detail::CurlString owned(part);
  return owned.get();
}

ParsedUrl Parse(const std::string& url) {
  ParsedUrl out;
  detail::EnsureCurlInitialised();
  detail::UrlHandle handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return out;
  out.scheme = Part(handle.get(), CURLUPART_SCHEME);
  out.host = Part(handle.get(), CURLUPART_HOST);
  out.port = Part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  out.path = Part(handle.get(), CURLUPART_PATH, CURLU_URLDECODE);
  out.ok = true;
  return out;
}

// Why a url is not fetched at all; empty when it is.
std::string Refusal(const ParsedUrl& url) {
  if (!url.ok) return "malformed url";
  if (url.scheme == "http" || url.scheme == "https") return {};
  if (url.scheme != "file") return fmt::format("unsupported protocol \"{}\"", url.scheme);
  // Only a regular file is content: a folder reads as an empty file, and a
  // pipe or device may never end. A missing file is left to the transfer,
  // which says so.
  std::error_code ec;
  const auto type = std::filesystem::status(url.path, ec).type();
  if (ec || type == std::filesystem::file_type::regular) return {};
  return type == std::filesystem::file_type::directory ? "file url names a folder"
                                                        : "file url names no regular file";
}

std::chrono::milliseconds NonNegative(std::chrono::milliseconds timeout, const char* what) {
  if (timeout.count() < 0) throw std::invalid_argument(fmt::format("web request: negative {}", what));
  return timeout;
}

}  // namespace

WebRequest::WebRequest(const Key&, std::weak_ptr<detail::WebRequestCore> core, std::string url,
                       HttpMethod method)
    : core_(std::move(core)), url_(std::move(url)), method_(method) {
  if (url_.empty()) throw std::invalid_argument("web request: empty url");
  if (url_.find('\0') != std::string::npos) throw std::invalid_argument("web request: url holds a NUL");
  if (ParsedUrl parsed = Parse(url_); parsed.ok && parsed.scheme != "file") host_ = parsed.host;
}

WebRequest::~WebRequest() = default;

void WebRequest::RequireUnsent(const char* what) const {
  if (state_ != WebRequestState::Initial)
    throw std::logic_error(fmt::format("web request: {} after Send ({})", what, url_));
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  RequireUnsent("SetRequestHeader");
  if (name.empty() || name.find_first_of(": \t") != std::string::npos || HasBreakingChar(name))
    throw std::invalid_argument(fmt::format("web request: bad header name \"{}\"", name));
  if (HasBreakingChar(value)) throw std::invalid_argument("web request: bad value for header " + name);
  headers_.emplace_back(std::move(name), std::move(value));
}

void WebRequest::SetConnectTimeout(std::chrono::milliseconds timeout) {
  RequireUnsent("SetConnectTimeout");
  connect_timeout_ = NonNegative(timeout, "connect time-out");
}

void WebRequest::SetTimeout(std::chrono::milliseconds timeout) {
  RequireUnsent("SetTimeout");
  timeout_ = NonNegative(timeout, "time-out");
}

void WebRequest::SetDisableCache(bool disable) {
  RequireUnsent("SetDisableCache");
  disable_cache_ = disable;
}

void WebRequest::SetFormUsage(FormUsage usage) {
  RequireUnsent("SetFormUsage");
  form_.usage = usage;
}

void WebRequest::AddField(std::string name, std::string value) {
  RequireUnsent("AddField");
  form_.fields.push_back({std::move(name), std::move(value)});
}

void WebRequest::AddBinaryData(std::string name, std::vector<uint8_t> content, std::string fileName,
                               std::string mimeType) {
  RequireUnsent("AddBinaryData");
  form_.parts.push_back({std::move(name), std::move(content), std::move(fileName), std::move(mimeType)});
}

void WebRequest::SetRawData(std::vector<uint8_t> body, std::string contentType) {
  RequireUnsent("SetRawData");
  if (HasBreakingChar(contentType)) throw std::invalid_argument("web request: bad content type");
  raw_body_ = std::move(body);
  raw_content_type_ = contentType.empty() ? "application/octet-stream" : std::move(contentType);
}

void WebRequest::SetStreaming(size_t fragmentSize) {
  RequireUnsent("SetStreaming");
  if (fragmentSize == 0) throw std::invalid_argument("web request: fragment size 0");
  fragment_size_ = fragmentSize;
}

void WebRequest::SetMaxBodySize(size_t bytes) {
  RequireUnsent("SetMaxBodySize");
  max_body_size_ = bytes;
}

void WebRequest::SetMaxRedirects(int count) {
  RequireUnsent("SetMaxRedirects");
  if (count < 0 || count > kMaxRedirects)
    throw std::invalid_argument(fmt::format("web request: redirects must be 0 to {}, not {}", kMaxRedirects, count));
  max_redirects_ = count;
}

void WebRequest::ValidateBody() const {
  const bool has_body = raw_body_ || !form_.empty();
  if (method_ == HttpMethod::Get && has_body)
    throw std::logic_error(fmt::format("web request: a GET carries no body ({})", url_));
  if (raw_body_ && !form_.empty())
    throw std::logic_error(fmt::format("web request: raw data and form parts together ({})", url_));
  if (!raw_body_ && form_.EffectiveUsage() == FormUsage::RawJson && !form_.parts.empty())
    throw std::logic_error(fmt::format("web request: a raw JSON form cannot carry binary parts ({})", url_));
}

void WebRequest::Send() {
  RequireUnsent("Send");
  ValidateBody();
  auto core = core_.lock();
  if (!core) throw std::logic_error(fmt::format("web request: its engine is gone ({})", url_));

  const ParsedUrl parsed = Parse(url_);
  refused_ = Refusal(parsed);
  if (refused_.empty()) {
    detail::TransferSetup setup;
    setup.url = url_;
    setup.is_file = parsed.scheme == "file";
    setup.method = method_;
    setup.headers = &headers_;
    setup.connect_timeout = connect_timeout_;
    setup.timeout = timeout_;
    setup.disable_cache = disable_cache_;
    setup.form = &form_;
    setup.raw_body = raw_body_ ? &*raw_body_ : nullptr;
    setup.raw_content_type = raw_content_type_;
    setup.fragment_size = fragment_size_;
    setup.max_body_size = max_body_size_;
    setup.max_redirects = max_redirects_;
    try {
      transfer_ = std::make_shared<detail::WebTransfer>(setup);
    } catch (const std::runtime_error& e) {
      refused_ = e.what();
    }
    if (!setup.is_file) host_key_ = parsed.scheme + "://" + parsed.host + ":" + parsed.port;
  }
  state_ = WebRequestState::Queued;
  core->Start(shared_from_this());
}

void WebRequest::Abort() {
  if (!InFlight()) return;
  auto keep_alive = shared_from_this();
  End(WebRequestState::Aborted);
}

template <class Fn, class... Args>
bool WebRequest::Call(const Fn& member, Args&&... args) {
  if (member) {
    auto fn = member;  // the callback may abort this request, which drops `member`
    fn(*this, std::forward<Args>(args)...);
  }
  return InFlight();
}

void WebRequest::Advance() {
  if (!InFlight()) return;
  if (!transfer_) {
    error_ = refused_;
    auto finished = std::move(on_finished_);
    End(WebRequestState::Error);
    if (finished) finished(*this);
    return;
  }
  detail::WebTransfer& t = *transfer_;
  // Asked first: the transfer thread goes on meanwhile, and whatever came
  // before its end is collected by then, so no fragment is left behind.
  const bool ended = t.done();
  if (state_ == WebRequestState::Queued && t.connected()) state_ = WebRequestState::Processing;

  if (auto up = t.upload_progress(); up != reported_upload_) {
    reported_upload_ = up;
    uploaded_ = up.first;
    if (!Call(on_upload_progress_, up.first, up.second)) return;
  }
  if (auto down = t.download_progress(); down != reported_download_) {
    reported_download_ = down;
    downloaded_ = down.first;
    if (!Call(on_download_progress_, down.first, down.second)) return;
  }
  const bool failed = ended && t.result() != CURLE_OK;
  bool wanted = true;
  if (fragments_wanted_ && t.streamed_body()) {
    auto fn = fragments_wanted_;  // it may abort this request, which drops the member
    wanted = fn();
    if (!InFlight()) return;
  }
  if (!wanted) {
    // A consumer that is behind: the fragments wait with the transfer, and
    // so does a good end. A failed one goes at once; nobody needs its fragments.
    if (!failed) return;
  } else {
    bool paused = false;
    auto fragments = transfer_->TakeFullFragments(paused);
    if (paused)
      if (auto core = core_.lock()) core->Resume(transfer_);
    if (!fragments.empty() && !Call(on_fragments_, std::move(fragments), false)) return;
  }
  if (ended) Finish();
}

void WebRequest::Finish() {
  detail::WebTransfer& t = *transfer_;
  WebRequestState end = WebRequestState::Finished;
  bool streamed = false;
  std::vector<Fragment> last;
  if (t.result() == CURLE_OK) {
    streamed = t.streamed_body();
    if (streamed) last = t.TakeLastFragments();
    response_ = t.TakeResponse();
    downloaded_ = t.download_progress().first;
  } else {
    end = t.result() != CURLE_OPERATION_TIMEDOUT ? WebRequestState::Error
          : t.connected()                        ? WebRequestState::TimedOut
                                                 : WebRequestState::ConnectionTimedOut;
    error_ = t.ErrorText();
  }
  auto fragments = std::move(on_fragments_);
  auto finished = std::move(on_finished_);
  End(end);
  if (streamed && fragments) fragments(*this, std::move(last), true);
  if (finished) finished(*this);
}

void WebRequest::End(WebRequestState state) {
  if (auto core = core_.lock()) core->Detach(*this);
  Release(state);
}

void WebRequest::Release(WebRequestState state) {
  transfer_.reset();
  state_ = state;
  // Callbacks often hold this request's own handle; dropping them breaks the cycle.
  on_download_progress_ = nullptr;
  on_upload_progress_ = nullptr;
  on_fragments_ = nullptr;
  fragments_wanted_ = nullptr;
  on_finished_ = nullptr;
}

}  // namespace kiln
