/*
 * Gives Lua the HTTP request and response classes. Small wrappers adapt what cannot be bound as it
 * stands: a Lua function as callback, file parts with a varying number of arguments, and a body
 * that may be absent. Requests and responses travel as shared pointers, so a script and the C++
 * side can hold the same object.
 */
#include "res/wrap_http_request.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lbind/lbind.h"
#include "res/http_request.h"
#include "res/http_response.h"

namespace vorn {
namespace {

using Request = std::shared_ptr<HttpRequest>;
using Response = std::shared_ptr<HttpResponse>;
// Bound to the Lua state it came from: once that state is closed (a
// restart), calling it does nothing, wherever the request still is.
using LuaFinish = lbind::Delegate<void(Response)>;

void AddCallback(HttpRequest& request, LuaFinish callback) {
  // An empty callback is dropped here, so the request is never given one to call.
  if (callback.empty()) return;
  // The closure owns the delegate, and the script receives its own shared pointer to the response.
  request.AddCallback([callback = std::move(callback)](const Response& response) { callback(response); });
}

// A function pointer carries one fixed argument list, so each argument count has its own wrapper.
// With two arguments the file name and MIME type are left to HttpRequest.
void AddBinaryData(HttpRequest& request, std::string fieldName, std::vector<uint8_t> content) {
  request.AddBinaryData(std::move(fieldName), std::move(content));
}
void AddNamedBinaryData(HttpRequest& request, std::string fieldName, std::vector<uint8_t> content,
                        std::string fileName) {
  request.AddBinaryData(std::move(fieldName), std::move(content), std::move(fileName));
}
void AddTypedBinaryData(HttpRequest& request, std::string fieldName, std::vector<uint8_t> content,
                        std::string fileName, std::string mimeType) {
  request.AddBinaryData(std::move(fieldName), std::move(content), std::move(fileName), std::move(mimeType));
}

// Each reading of a request gives a new userdata: equal when it is the same request.
bool SameRequest(const Request& a, const Request& b) { return a == b; }

// `response` nil: a response without the client's answer.
Response MakeResponse(Request request, Response response) {
  // Only the request is compulsory, because its client is read below.
  if (!request) throw std::invalid_argument("HttpResponse.Response: no request");
  return HttpResponse::Response(request->client(), response ? response->response() : nullptr);
}

std::optional<std::string_view> Data(const HttpResponse& response) {
  const auto data = response.Data();
  // No body gives nil, while a body of zero bytes gives an empty string, so scripts can tell the
  // two apart.
  if (!data) return std::nullopt;
  // The length is passed along, so zero bytes inside a binary body do not cut the string short.
  return std::string_view(reinterpret_cast<const char*>(data->data()), data->size());
}

}  // namespace

void RegisterHttpRequest(lbind::State& state) {
  lbind::Module global = state.Global();
  global.Class<HttpResponse>("HttpResponse")
      .Static<&MakeResponse>("Response")
      .ReadOnly<&HttpResponse::StatusCode>("StatusCode")
      .ReadOnly<&HttpResponse::IsSuccess>("IsSuccess")
      .ReadOnly<&Data>("Data")
      .ReadOnly<&HttpResponse::DataAsText>("DataAsText")
      .ReadOnly<&HttpResponse::Message>("Message")
      .ReadOnly<&HttpResponse::ReqState>("ReqState");
  // The three AddBinaryData rows form one script method: a call with two, three or four arguments
  // reaches the wrapper of that length. Lua compares userdata by identity unless "__eq" is given,
  // hence SameRequest.
  global.Class<HttpRequest>("HttpRequest")
      .Constructor<std::string, std::string, int, std::string>()
      .Static<&HttpRequest::Request>("Request")
      .Method<&HttpRequest::SetConnectTimeout>("SetConnectTimeout")
      .Method<&HttpRequest::SetTimeout>("SetTimeout")
      .Method<&HttpRequest::SetDisableCache>("SetDisableCache")
      .Method<&HttpRequest::AddField>("AddField")
      .Method<&AddBinaryData>("AddBinaryData")
      .Method<&AddNamedBinaryData>("AddBinaryData")
      .Method<&AddTypedBinaryData>("AddBinaryData")
      .Method<&AddCallback>("AddCallback")
      .Method<&HttpRequest::ClearCallbacks>("ClearCallbacks")
      .Method<&HttpRequest::Send>("Send")
      .ReadOnly<&HttpRequest::State>("State")
      .StaticProperty<&HttpRequest::CallbackRequestList, &HttpRequest::SetCallbackRequestList>("CallbackRequestList")
      .Static<&HttpRequest::Reset>("Reset")
      .Meta<&SameRequest>("__eq");
  global.DelegateType("HttpRequest_FinishDelegate");
}

}  // namespace vorn
