/*
 * Decodes the text once in Parse; the readers then go through Find and fall back to a default.
 */
#include "ui/info_text.h"

#include "core/lenient_json.h"

namespace vorn {

InfoText InfoText::Parse(std::string_view info) {
  InfoText text;
  text.doc_ = JsonUtils::Decode(info);
  // Text such as "[1]" can decode without having members, so it is dropped and Find needs to test
  // only for an empty doc_.
  if (text.doc_ && !text.doc_->is_object()) text.doc_.reset();
  return text;
}

const JsonUtils::Node* InfoText::Find(std::string_view member) const {
  if (!doc_) return nullptr;
  auto it = doc_->find(std::string(member));
  return it == doc_->end() ? nullptr : &*it;
}

bool InfoText::Has(std::string_view member) const { return Find(member) != nullptr; }

std::string InfoText::Text(std::string_view member) const {
  const JsonUtils::Node* node = Find(member);
  return node ? lenient_json::AsText(*node).value_or("") : std::string();
}

int32_t InfoText::Int(std::string_view member) const {
  const JsonUtils::Node* node = Find(member);
  // A stored 0 and a missing member look alike here; Has tells them apart.
  return node ? lenient_json::AsInt(*node).value_or(0) : 0;
}

}  // namespace vorn
