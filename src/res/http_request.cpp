#include "res/http_request.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/vorn_log.h"
#include "kiln/engine.h"
#include "kiln/text.h"
#include "kiln/web/web_request_service.h"
#include "res/http_response.h"

namespace vorn {
namespace {

constexpr const char* kTag = "HttpRequest";

// The engine's CallbackRequestList (engine.instances()), main thread.
// Shared so that a request outliving its engine finds it gone instead of
// dangling.
struct CallbackRequests {
  std::shared_ptr<HttpRequest::List> list = std::make_shared<HttpRequest::List>();
};

HttpRequest::List& ListOf(kiln::Engine& engine) { return *engine.instances().GetOrCreate<CallbackRequests>().list; }

kiln::HttpMethod MethodOf(std::string_view method) {
  if (method == "GET") return kiln::HttpMethod::Get;
  if (method == "POST") return kiln::HttpMethod::Post;
  throw std::invalid_argument(fmt::format("HttpRequest: method {} is neither \"GET\" nor \"POST\"",
                                          kiln::QuotedName(method)));
}

kiln::FormUsage FormUsageOf(int usage) {
  if (usage < static_cast<int>(kiln::FormUsage::Automatic) || usage > static_cast<int>(kiln::FormUsage::WebForm))
    throw std::invalid_argument(fmt::format("HttpRequest: form usage {} is not 0 to 4", usage));
  return static_cast<kiln::FormUsage>(usage);
}

void Unlist(HttpRequest::List& list, const HttpRequest* request) {
  std::erase_if(list, [request](const std::shared_ptr<HttpRequest>& listed) { return listed.get() == request; });
}

// The host only: paths and queries of script urls often carry tokens.
void LogEndWithoutResponse(const kiln::WebRequest& request) {
  if (request.response()) return;
  VornLog::Warning(kTag, "request to {0} ended {1} without a response: {2}",
                   request.uriHost().empty() ? std::string("a file") : request.uriHost(),
                   std::string(kiln::ToString(request.state())), request.error());
}

}  // namespace

HttpRequest::HttpRequest(std::string url, std::string_view method, int formUsage, std::string serverUrl)
    : server_url_(std::move(serverUrl)) {
  const kiln::HttpMethod client_method = MethodOf(method);
  const kiln::FormUsage usage = FormUsageOf(formUsage);
  kiln::Engine& engine = kiln::CurrentEngine();
  web_ = &kiln::WebRequestService::Of(engine);
  request_ = web_->Create(std::move(url), client_method);
  request_->SetConnectTimeout(kConnectTimeout);
  request_->SetTimeout(kTimeout);
  request_->SetFormUsage(usage);
  listed_in_ = engine.instances().GetOrCreate<CallbackRequests>().list;
}

std::shared_ptr<HttpRequest> HttpRequest::Request(std::string url, std::string_view method, int formUsage,
                                                  std::string serverUrl) {
  return std::make_shared<HttpRequest>(std::move(url), method, formUsage, std::move(serverUrl));
}

void HttpRequest::SetConnectTimeout(int sec) { request_->SetConnectTimeout(std::chrono::seconds(sec)); }
void HttpRequest::SetTimeout(int sec) { request_->SetTimeout(std::chrono::seconds(sec)); }
void HttpRequest::SetDisableCache(bool val) { request_->SetDisableCache(val); }
void HttpRequest::AddField(std::string fieldName, std::string value) {
  request_->AddField(std::move(fieldName), std::move(value));
}
void HttpRequest::AddBinaryData(std::string fieldName, std::vector<uint8_t> content, std::string fileName,
                                std::string mimeType) {
  request_->AddBinaryData(std::move(fieldName), std::move(content), std::move(fileName), std::move(mimeType));
}

void HttpRequest::AddCallback(FinishDelegate callback) {
  if (!callback) return;
  if (auto list = listed_in_.lock()) {
    if (std::none_of(list->begin(), list->end(), [this](const auto& listed) { return listed.get() == this; }))
      list->push_back(shared_from_this());
  }
  finish_callbacks_.push_back(std::move(callback));
}

void HttpRequest::ClearCallbacks() { finish_callbacks_.clear(); }

void HttpRequest::Send() {
  request_->Send();
  // Nothing ends before the next frame, so the handler is in place in time.
  // It holds this request until the end, when the engine drops it.
  request_->OnFinished([self = shared_from_this(), web = web_](kiln::WebRequest&) {
    self->DoCallback(web->isApplicationQuitting());
  });
}

void HttpRequest::DoCallback(bool quitting) {
  LogEndWithoutResponse(*request_);
  const auto response = HttpResponse::Response(request_, HttpResponse::ResponseOf(request_));
  // Whatever a callback does (throw included), each runs at most once and
  // the request leaves the list: a callback may have listed it again.
  struct Done {
    HttpRequest& request;
    ~Done() {
      request.finish_callbacks_.clear();
      if (auto list = request.listed_in_.lock()) Unlist(*list, &request);
    }
  } done{*this};
  if (auto list = listed_in_.lock()) Unlist(*list, this);
  if (quitting) return;
  // By index and by copy: a callback may add callbacks (they run too) or clear them.
  for (size_t i = 0; i < finish_callbacks_.size(); ++i) {
    const FinishDelegate callback = finish_callbacks_[i];
    callback(response);
  }
}

HttpRequest::List HttpRequest::CallbackRequestList() { return ListOf(kiln::CurrentEngine()); }

void HttpRequest::SetCallbackRequestList(List requests) {
  std::erase(requests, nullptr);
  ListOf(kiln::CurrentEngine()) = std::move(requests);
}

void HttpRequest::Reset() {
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) return;
  auto* pending = engine->instances().Get<CallbackRequests>();
  if (!pending) return;
  // Taken out first: a request released here may be the list's last holder.
  const List requests = std::exchange(*pending->list, {});
  for (const auto& request : requests) request->ClearCallbacks();
}

}  // namespace vorn
