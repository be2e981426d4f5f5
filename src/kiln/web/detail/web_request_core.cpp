#include "kiln/web/detail/web_request_core.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "kiln/debug.h"
#include "kiln/guarded_call.h"
#include "kiln/web/detail/web_transfer.h"
#include "kiln/web/web_request_service.h"

namespace kiln::detail {
namespace {

// Queries and user info often carry tokens; logs get the rest.
std::string UrlForLog(const std::string& url) {
  UrlHandle handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return "(bad url)";
  curl_url_set(handle.get(), CURLUPART_USER, nullptr, 0);
  curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
  curl_url_set(handle.get(), CURLUPART_QUERY, nullptr, 0);
  curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);
  char* out = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_URL, &out, 0) != CURLUE_OK) return "(bad url)";
  CurlString owned(out);
  return owned.get();
}

}  // namespace

WebRequestCore::WebRequestCore(Debug& debug) : debug_(debug) {
  EnsureCurlInitialised();
  multi_.reset(curl_multi_init());
  if (!multi_) throw std::runtime_error("web requests: cannot make the transfer set");
  SetMaxConnectionsPerHost(WebRequestService::kDefaultMaxConnectionsPerHost);
}

WebRequestCore::~WebRequestCore() {
  // Requests may outlive the core; none can reach it from here on.
  AbortAll();
}

std::shared_ptr<WebRequest> WebRequestCore::Create(std::string url, HttpMethod method) {
  return std::make_shared<WebRequest>(WebRequest::Key{}, weak_from_this(), std::move(url), method);
}

void WebRequestCore::Start(std::shared_ptr<WebRequest> request) {
  active_.push_back(std::move(request));
  Dispatch();
}

void WebRequestCore::Dispatch() {
  for (const auto& request : active_) {
    if (!request->transfer_ || request->dispatched_ || request->transfer_->done()) continue;
    const std::string& host = request->host_key_;
    if (!host.empty() && running_per_host_[host] >= max_per_host_) continue;
    if (CURLMcode rc = curl_multi_add_handle(multi_.get(), request->transfer_->easy()); rc != CURLM_OK) {
      request->transfer_->MarkDone(CURLE_FAILED_INIT);
      debug_.LogError(fmt::format("web requests: {}", curl_multi_strerror(rc)));
      continue;
    }
    request->dispatched_ = true;
    if (!host.empty()) ++running_per_host_[host];
  }
}

void WebRequestCore::Undispatch(WebRequest& request) {
  if (!request.dispatched_) return;
  curl_multi_remove_handle(multi_.get(), request.transfer_->easy());
  request.dispatched_ = false;
  if (auto it = running_per_host_.find(request.host_key_); it != running_per_host_.end() && --it->second <= 0)
    running_per_host_.erase(it);
}

void WebRequestCore::Detach(WebRequest& request) {
  Undispatch(request);
  auto it = std::find_if(active_.begin(), active_.end(),
                         [&](const std::shared_ptr<WebRequest>& r) { return r.get() == &request; });
  if (it != active_.end()) active_.erase(it);
  Dispatch();
}

void WebRequestCore::Pump() {
  if (active_.empty()) return;
  int running = 0;
  if (CURLMcode rc = curl_multi_perform(multi_.get(), &running); rc != CURLM_OK)
    debug_.LogError(fmt::format("web requests: {}", curl_multi_strerror(rc)));
  CollectFinished();
  // Callbacks may send, abort or drop any request: walk a copy, each entry kept alive.
  const auto snapshot = active_;
  for (const auto& request : snapshot)
    CallCatching(debug_, [&] { return fmt::format("web request callback ({})", UrlForLog(request->url())); },
                 [&] { request->Advance(); });
}

void WebRequestCore::CollectFinished() {
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_.get(), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    if (WebTransfer* transfer = WebTransfer::From(msg->easy_handle)) transfer->MarkDone(msg->data.result);
  }
}

void WebRequestCore::AbortAll() {
  auto all = std::exchange(active_, {});
  for (auto& request : all) {
    Undispatch(*request);
    request->Release(WebRequestState::Aborted);
  }
}

void WebRequestCore::SetMaxConnectionsPerHost(int count) {
  if (count < 1 || count > 255)
    throw std::out_of_range(fmt::format("web requests: connections per host must be 1 to 255, not {}", count));
  if (CURLMcode rc = curl_multi_setopt(multi_.get(), CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(count));
      rc != CURLM_OK)
    throw std::runtime_error(fmt::format("web requests: {}", curl_multi_strerror(rc)));
  max_per_host_ = count;
  Dispatch();
}

void WebRequestCore::WaitForActivity(std::chrono::milliseconds max_wait) {
  // Only network I/O can move things on; otherwise the next frame has work.
  const bool network_only = std::all_of(active_.begin(), active_.end(), [](const auto& r) {
    return r->transfer_ && !r->transfer_->done();
  });
  if (active_.empty() || !network_only) return;
  int ready = 0;
  curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(max_wait.count()), &ready);
}

}  // namespace kiln::detail
