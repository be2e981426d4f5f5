#include "kiln/web/detail/form_encoding.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string_view>

#include "kiln/web/uri_escape.h"

namespace kiln::detail {
namespace {

void Check(CURLcode rc, const char* what) {
  if (rc != CURLE_OK) throw std::runtime_error(fmt::format("web form: {}: {}", what, curl_easy_strerror(rc)));
}

}  // namespace

std::string EncodeUrlForm(const WebForm& form) {
  std::string body;
  auto add = [&](std::string_view name, std::string_view value) {
    if (!body.empty()) body += '&';
    body += PercentEncode(name);
    body += '=';
    body += PercentEncode(value);
  };
  for (const auto& f : form.fields) add(f.name, f.value);
  for (const auto& p : form.parts)
    add(p.name, std::string_view(reinterpret_cast<const char*>(p.content.data()), p.content.size()));
  return body;
}

std::string EncodeJsonForm(const WebForm& form) {
  if (!form.parts.empty()) throw std::logic_error("web request: a raw JSON form cannot carry binary parts");
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& f : form.fields) object[f.name] = f.value;
  return object.dump();
}

MimeHandle BuildMultipart(CURL* easy, const WebForm& form) {
  MimeHandle mime(curl_mime_init(easy));
  if (!mime) throw std::bad_alloc();
  for (const auto& f : form.fields) {
    curl_mimepart* part = curl_mime_addpart(mime.get());
    if (!part) throw std::bad_alloc();
    Check(curl_mime_name(part, f.name.c_str()), "field name");
    Check(curl_mime_data(part, f.value.data(), f.value.size()), "field value");
  }
  for (const auto& p : form.parts) {
    curl_mimepart* part = curl_mime_addpart(mime.get());
    if (!part) throw std::bad_alloc();
    Check(curl_mime_name(part, p.name.c_str()), "part name");
    Check(curl_mime_data(part, reinterpret_cast<const char*>(p.content.data()), p.content.size()),
          "part content");
    const std::string& file_name = p.fileName.empty() ? p.name : p.fileName;
    Check(curl_mime_filename(part, file_name.c_str()), "part file name");
    Check(curl_mime_type(part, p.mimeType.empty() ? "application/octet-stream" : p.mimeType.c_str()),
          "part type");
  }
  return mime;
}

}  // namespace kiln::detail
