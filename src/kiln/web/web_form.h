#pragma once
// The body of a POST: form fields and binary parts, or raw bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

enum class FormUsage : int {
  Automatic = 0,   // multipart when there is a binary part, else URL-encoded
  UrlEncoded = 1,  // binary parts are percent-encoded like fields
  Multipart = 2,
  RawJson = 3,     // the fields as one JSON object of strings; no binary parts
  WebForm = 4,     // the engine's own form: chooses like Automatic
};

struct FormField {
  std::string name;
  std::string value;  // UTF-8
};

struct FormBinaryPart {
  std::string name;
  std::vector<uint8_t> content;
  std::string fileName;  // empty: the field name
  std::string mimeType;  // empty: "application/octet-stream"
};

struct WebForm {
  FormUsage usage = FormUsage::Automatic;
  std::vector<FormField> fields;
  std::vector<FormBinaryPart> parts;

  bool empty() const { return fields.empty() && parts.empty(); }
  // The encoding the form will be sent with (never Automatic or WebForm).
  FormUsage EffectiveUsage() const;
};

}  // namespace kiln
