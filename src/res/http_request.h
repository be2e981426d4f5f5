#pragma once
// Scripts' own HTTP requests (server calls, form posts with files): a thin
// layer over the engine's web requests that takes the method as text, sets
// the default time-outs and hands the outcome to every callback once.
//
// A request with a callback still to come is held in its engine's
// CallbackRequestList until it is delivered, so that Reset (on restart)
// can silence it. A sent request also keeps itself alive until it ends,
// whether or not anything else holds it. Main thread only; the engine
// delivers on the main thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/web/web_request.h"

namespace kiln {
class WebRequestService;
}

namespace vorn {

class HttpResponse;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  using FinishDelegate = std::function<void(const std::shared_ptr<HttpResponse>& response)>;
  using List = std::vector<std::shared_ptr<HttpRequest>>;

  static constexpr std::chrono::seconds kConnectTimeout{20};
  static constexpr std::chrono::seconds kTimeout{60};

  // A request of the current engine. Throws std::invalid_argument for a
  // method other than "GET" or "POST" (as written), a form usage outside
  // 0..4, or a url the engine refuses outright (empty, holding a NUL);
  // std::logic_error without a current engine. `serverUrl` is kept, not
  // used: the engine's client connects to the url's own host.
  HttpRequest(std::string url, std::string_view method, int formUsage, std::string serverUrl);
  static std::shared_ptr<HttpRequest> Request(std::string url, std::string_view method, int formUsage,
                                              std::string serverUrl);
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Set-up, before Send: afterwards these throw std::logic_error, and a
  // negative time-out throws std::invalid_argument.
  void SetConnectTimeout(int sec);
  void SetTimeout(int sec);
  void SetDisableCache(bool val);
  void AddField(std::string fieldName, std::string value);
  // An empty file name or MIME type leaves the engine's default.
  void AddBinaryData(std::string fieldName, std::vector<uint8_t> content, std::string fileName = {},
                     std::string mimeType = {});

  // An empty callback is ignored.
  void AddCallback(FinishDelegate callback);
  // The request stays listed.
  void ClearCallbacks();
  // Throws std::logic_error when already sent, or for a GET with form
  // parts. A url that cannot be fetched ends the request on a later frame.
  void Send();
  kiln::WebRequestState State() const { return request_->state(); }

  const std::string& serverUrl() const { return server_url_; }
  std::shared_ptr<const kiln::WebRequest> client() const { return request_; }
  size_t callbackCount() const { return finish_callbacks_.size(); }

  // The current engine's list, as it stands (std::logic_error without an
  // engine). Setting it replaces it; empty entries are dropped.
  static List CallbackRequestList();
  static void SetCallbackRequestList(List requests);
  // Forgets the callbacks of every listed request, then the list. Nothing
  // without a current engine.
  static void Reset();

 private:
  void DoCallback(bool quitting);

  std::shared_ptr<kiln::WebRequest> request_;
  std::vector<FinishDelegate> finish_callbacks_;
  std::string server_url_;
  // The service of the request's engine: only the handler that the service
  // itself calls uses it.
  kiln::WebRequestService* web_ = nullptr;
  std::weak_ptr<List> listed_in_;  // the engine's list; gone with the engine
};

}  // namespace vorn
