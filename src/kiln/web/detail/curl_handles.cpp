#include "kiln/web/detail/curl_handles.h"

#include <mutex>
#include <new>
#include <stdexcept>

namespace kiln::detail {

void EnsureCurlInitialised() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      throw std::runtime_error("web requests: libcurl failed to initialise");
  });
}

void Append(HeaderList& list, const char* line) {
  curl_slist* grown = curl_slist_append(list.get(), line);
  if (!grown) throw std::bad_alloc();
  (void)list.release();  // curl_slist_append returns the same head
  list.reset(grown);
}

}  // namespace kiln::detail
