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
    thread_.Add(request->transfer_);
    request->dispatched_ = true;
    if (!host.empty()) ++running_per_host_[host];
  }
}

void WebRequestCore::Undispatch(WebRequest& request) {
  if (!request.dispatched_) return;
  thread_.Remove(request.transfer_);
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
  for (const std::string& error : thread_.TakeErrors()) debug_.LogError(error);
  if (active_.empty()) return;
  // What arrives from here on wakes the next WaitForActivity.
  seen_activity_ = thread_.activity();
  // Callbacks may send, abort or drop any request: walk a copy, each entry kept alive.
  const auto snapshot = active_;
  for (const auto& request : snapshot)
    CallCatching(debug_, [&] { return fmt::format("web request callback ({})", UrlForLog(request->url())); },
                 [&] { request->Advance(); });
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
  thread_.SetMaxHostConnections(count);
  max_per_host_ = count;
  Dispatch();
}

void WebRequestCore::WaitForActivity(std::chrono::milliseconds max_wait) {
  // Only network I/O can move things on; otherwise the next frame has work.
  const bool network_only = std::all_of(active_.begin(), active_.end(), [](const auto& r) {
    return r->transfer_ && !r->transfer_->done();
  });
  if (active_.empty() || !network_only) return;
  thread_.WaitForActivity(seen_activity_, max_wait);
}

}  // namespace kiln::detail
