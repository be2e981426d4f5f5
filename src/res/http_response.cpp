/*
 * Pairs a request with the response stored inside it and answers every reading from that pair.
 * ResponseOf finds the stored response, Response wraps both, and the accessors test for a missing
 * response before touching it.
 */
#include "res/http_response.h"

#include <stdexcept>
#include <utility>

namespace vorn {

HttpResponse::HttpResponse(std::shared_ptr<const kiln::WebRequest> request,
                           std::shared_ptr<const kiln::WebResponse> response)
    : request_(std::move(request)), response_(std::move(response)) {
  // ReqState dereferences the request without a check, so a null one is refused here.
  if (!request_) throw std::invalid_argument("HttpResponse: no request");
}

std::shared_ptr<HttpResponse> HttpResponse::Response(std::shared_ptr<const kiln::WebRequest> request,
                                                     std::shared_ptr<const kiln::WebResponse> response) {
  return std::make_shared<HttpResponse>(std::move(request), std::move(response));
}

std::shared_ptr<const kiln::WebResponse> HttpResponse::ResponseOf(
    const std::shared_ptr<const kiln::WebRequest>& request) {
  if (!request || !request->response()) return nullptr;
  // Shares the request's ownership: the response lives inside it.
  return {request, &*request->response()};
}

int HttpResponse::StatusCode() const { return response_ ? response_->statusCode : -1; }

bool HttpResponse::IsSuccess() const { return response_ && (response_->isSuccess() || response_->statusCode == 304); }

std::optional<std::span<const uint8_t>> HttpResponse::Data() const {
  if (!response_) return std::nullopt;
  // A view, not a copy: it is valid only while the response is held. An empty body gives an empty
  // span, not nullopt.
  return std::span<const uint8_t>(response_->data);
}

std::string_view HttpResponse::DataAsText() const {
  if (!response_) return {};
  // The body's bytes as they came, without decoding; the length comes from the data, so embedded
  // NULs are kept.
  return {reinterpret_cast<const char*>(response_->data.data()), response_->data.size()};
}

std::string_view HttpResponse::Message() const {
  if (!response_) return {};
  return response_->statusMessage;
}

}  // namespace vorn
