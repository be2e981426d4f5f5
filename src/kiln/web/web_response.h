#pragma once
// A complete response: status line, headers and, unless the body was
// streamed to a fragment handler, the body.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiln {

struct WebResponse {
  int statusCode = 0;
  std::string statusMessage;  // the reason phrase; empty when the server sent none
  int versionMajor = 1;
  int versionMinor = 1;
  // In arrival order, names as sent.
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<uint8_t> data;

  // 2xx only: a redirect that was not followed, or a 304, is not a success.
  bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
  // The first header of that name, compared without case.
  std::optional<std::string_view> header(std::string_view name) const;
  std::string text() const { return {data.begin(), data.end()}; }
};

}  // namespace kiln
