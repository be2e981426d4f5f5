/*
 * Turns the text of a version list into entries and derives from each the key of its lazy-download
 * record. Each entry owns its JSON node, and the getters read it on demand without changing it.
 * Parsing problems come back as failures, and unusable members as empty values.
 */
#include "core/version_entry.h"

#include <charconv>
#include <cstdint>

#include "core/vorn_def.h"

namespace vorn {
namespace {

std::string TextMember(const VersionEntry::Node& node, const char* name) {
  auto it = node.find(name);
  if (it == node.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

// Accepts a JSON integer or a string that is wholly a decimal number: 42 and "42" both give 42,
// while 42.0, "42x", " 42" and "" give none.
std::optional<int64_t> IntegerMember(const VersionEntry::Node& node, const char* name) {
  auto it = node.find(name);
  if (it == node.end()) return std::nullopt;
  // Unsigned first: the integer test holds for them too.
  if (it->is_number_unsigned()) {
    const auto value = it->get<uint64_t>();
    // A value above INT64_MAX would turn negative in the cast, so it counts as absent.
    if (value > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(value);
  }
  if (it->is_number_integer()) return it->get<int64_t>();
  if (!it->is_string()) return std::nullopt;
  const auto& text = it->get_ref<const std::string&>();
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Checking the end pointer is what refuses trailing characters, because from_chars stops quietly
  // at the first one it cannot use.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

VersionEntry::VersionEntry(Node node) : node_(std::move(node)) {}

std::string VersionEntry::path() const { return TextMember(node_, "path"); }
std::string VersionEntry::md5() const { return TextMember(node_, "md5"); }
std::string VersionEntry::res() const { return TextMember(node_, "res"); }
std::optional<int64_t> VersionEntry::type() const { return IntegerMember(node_, "type"); }
std::optional<int64_t> VersionEntry::size() const { return IntegerMember(node_, "size"); }

void VersionEntry::SetVersion(std::string_view version) { node_["version"] = std::string(version); }

// The replace handler matters: with the default one, dump throws on invalid UTF-8.
std::string VersionEntry::ToText() const { return node_.dump(-1, ' ', false, Node::error_handler_t::replace); }

kiln::Expected<std::vector<VersionEntry>> ParseVersionList(std::string_view text) {
  // The last argument turns exceptions off, so bad input yields a discarded value that the next
  // line tests.
  VersionEntry::Node document = VersionEntry::Node::parse(text, nullptr, false);
  if (document.is_discarded()) return kiln::Failure{"not JSON"};
  if (!document.is_object()) return kiln::Failure{"not a JSON object"};
  auto resources = document.find("resources");
  if (resources == document.end() || !resources->is_array()) return kiln::Failure{"no \"resources\" array"};
  std::vector<VersionEntry> entries;
  entries.reserve(resources->size());
  // Nodes are moved out, which is fine because the document is dropped on return. Elements that
  // are not objects are skipped, so the result can be shorter than the array.
  for (auto& node : *resources) {
    if (node.is_object()) entries.emplace_back(std::move(node));
  }
  return entries;
}

// An entry of type 3 with path "a/b" gives LazyLz4DownloadPrefix followed by "a/b".
std::optional<std::string> LazyRecordKey(const VersionEntry& entry) {
  std::string path = entry.path();
  if (path.empty()) return std::nullopt;
  const std::optional<int64_t> type = entry.type();
  if (!type) return std::nullopt;
  std::string_view prefix;
  switch (*type) {
    case 2: prefix = VornDef::LazyLuaDownloadPrefix; break;
    case 3: prefix = VornDef::LazyLz4DownloadPrefix; break;
    case 4: prefix = VornDef::LazyWebDownloadPrefix; break;
    default: return std::nullopt;
  }
  return std::string(prefix) + path;
}

}  // namespace vorn
