#pragma once
// What a script's HTTP request ended with: the engine's request and, when
// a complete answer arrived, its response. Without a response (time-out,
// abort, refused or failed connection, a body cut short or past the memory
// cap) every reading is the "none" one: status -1, no data, empty texts.
// Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "kiln/web/web_request.h"

namespace vorn {

class HttpResponse {
 public:
  // `response` may be null; `request` must not be.
  HttpResponse(std::shared_ptr<const kiln::WebRequest> request, std::shared_ptr<const kiln::WebResponse> response);
  static std::shared_ptr<HttpResponse> Response(std::shared_ptr<const kiln::WebRequest> request,
                                                std::shared_ptr<const kiln::WebResponse> response);
  // The response `request` holds (null unless it finished with one), kept
  // alive by the request.
  static std::shared_ptr<const kiln::WebResponse> ResponseOf(const std::shared_ptr<const kiln::WebRequest>& request);

  int StatusCode() const;
  // 200 to 299, or 304: the copy the client already has is still good.
  bool IsSuccess() const;
  std::optional<std::span<const uint8_t>> Data() const;
  std::string_view DataAsText() const;
  std::string_view Message() const;
  kiln::WebRequestState ReqState() const { return request_->state(); }

  const std::shared_ptr<const kiln::WebRequest>& request() const { return request_; }
  const std::shared_ptr<const kiln::WebResponse>& response() const { return response_; }

 private:
  std::shared_ptr<const kiln::WebRequest> request_;
  std::shared_ptr<const kiln::WebResponse> response_;
};

}  // namespace vorn
