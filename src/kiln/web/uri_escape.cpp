#include "kiln/web/uri_escape.h"

#include <algorithm>
#include <new>

#include "kiln/web/detail/curl_handles.h"

namespace kiln {

std::string PercentEncode(std::string_view data) {
  // curl takes an int length, and reads a length of 0 as "up to the NUL".
  constexpr size_t kPiece = size_t{1} << 30;
  std::string out;
  for (size_t at = 0; at < data.size(); at += kPiece) {
    const size_t size = std::min(kPiece, data.size() - at);
    detail::CurlString escaped(curl_easy_escape(nullptr, data.data() + at, static_cast<int>(size)));
    if (!escaped) throw std::bad_alloc();
    out += escaped.get();
  }
  return out;
}

}  // namespace kiln
