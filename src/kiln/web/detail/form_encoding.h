#pragma once
// Turns a WebForm into a request body.

#include <string>

#include "kiln/web/detail/curl_handles.h"
#include "kiln/web/web_form.h"

namespace kiln::detail {

// "a=1&b=x%20y": fields and binary parts, percent-encoded.
std::string EncodeUrlForm(const WebForm& form);
// {"a":"1","b":"x y"}; throws std::logic_error when the form has binary parts.
std::string EncodeJsonForm(const WebForm& form);
// A multipart body bound to `easy`.
MimeHandle BuildMultipart(CURL* easy, const WebForm& form);

}  // namespace kiln::detail
