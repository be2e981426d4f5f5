/*
 * Keeps typed preferences in a map and moves them to and from a JSON file. Open empties the map,
 * then fills it from the file; the getters read the map alone, while setting and deleting change
 * it and mark it dirty. Save writes the whole map out and clears the mark. Each value is stored
 * under the name of its type, so it comes back as the type it was set with.
 */
#include "kiln/player_prefs.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "kiln/debug.h"
#include "kiln/file_system.h"
#include "kiln/text.h"

namespace kiln {
namespace {
// {"version":1,"values":{"key":{"int":1}|{"float":1.5}|{"string":"x"}}}.
// Floats that JSON cannot hold are stored as text ("nan", "inf", "-inf"),
// and strings that are not UTF-8 as {"hex":"..."}, so nothing is lost.
constexpr int kFormatVersion = 1;

// Two lower-case digits per byte, high half first: the byte 0xA7 becomes "a7". The bytes are read
// as unsigned, since a negative char would index before the table.
std::string ToHex(std::string_view s) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() * 2);
  for (unsigned char c : s) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// Undoes ToHex, two digits at a time. What is thrown here or by std::stoi ends up in the catch of
// Open, which gives up the whole file.
std::string FromHex(const std::string& hex) {
  if (hex.size() % 2) throw std::runtime_error("odd hex length");
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

nlohmann::json EncodeFloat(float f) {
  // The JSON library writes NaN and infinities as null, which would lose the value.
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  return f;
}

float DecodeFloat(const nlohmann::json& j) {
  if (j.is_number()) return j.get<float>();
  std::string text = j.get<std::string>();
  if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
  if (text == "inf") return std::numeric_limits<float>::infinity();
  if (text == "-inf") return -std::numeric_limits<float>::infinity();
  throw std::runtime_error("bad float " + text);
}
}  // namespace

void PlayerPrefs::Open(std::filesystem::path file) {
  file_ = std::move(file);
  values_.clear();
  dirty_ = false;
  std::error_code error;
  auto text = FileSystem::ReadAll(file_, error);
  if (!text) {
    // A file that does not exist yet is a normal first start, so it is not logged.
    if (error != std::errc::no_such_file_or_directory)
      debug_.LogError(fmt::format("PlayerPrefs: cannot read {}: {}", file_.string(), error.message()));
    return;
  }
  try {
    auto doc = nlohmann::json::parse(*text);
    // A document without a version counts as version 0 and is refused as well.
    if (doc.value("version", 0) != kFormatVersion) throw std::runtime_error("unknown version");
    for (auto& [key, entry] : doc.at("values").items()) {
      if (!entry.is_object() || entry.size() != 1) throw std::runtime_error("bad entry " + key);
      if (auto it = entry.find("int"); it != entry.end())
        values_[key] = it->get<int32_t>();
      else if (auto f = entry.find("float"); f != entry.end())
        values_[key] = DecodeFloat(*f);
      else if (auto s = entry.find("string"); s != entry.end())
        values_[key] = s->get<std::string>();
      else if (auto h = entry.find("hex"); h != entry.end())
        values_[key] = FromHex(h->get<std::string>());
      else
        throw std::runtime_error("bad entry " + key);
    }
  } catch (const std::exception& e) {
    // Entries read before the bad one go too: a file is taken whole or not at all.
    values_.clear();
    debug_.LogError(
        fmt::format("PlayerPrefs: damaged file {} ({}); starting with empty preferences", file_.string(), e.what()));
  }
}

// Null for a missing key and also for one held with another type. Nothing is converted: after
// SetFloat("x", 2), GetInt("x", 7) returns 7.
template <class T>
const T* PlayerPrefs::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t default_value) const {
  const int32_t* v = Find<int32_t>(key);
  return v ? *v : default_value;
}

float PlayerPrefs::GetFloat(std::string_view key, float default_value) const {
  const float* v = Find<float>(key);
  return v ? *v : default_value;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view default_value) const {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(default_value);
}

// The new value replaces the old one together with its type.
void PlayerPrefs::Set(std::string_view key, Value value) {
  values_.insert_or_assign(std::string(key), std::move(value));
  dirty_ = true;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  // Deleting an absent key changes nothing, so it does not mark the preferences dirty.
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    dirty_ = true;
  }
}

void PlayerPrefs::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

bool PlayerPrefs::Save() {
  // Without a backing file there is nothing to write, and that counts as success.
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }
  nlohmann::json values = nlohmann::json::object();
  for (auto& [key, value] : values_) {
    if (auto* i = std::get_if<int32_t>(&value))
      values[key] = {{"int", *i}};
    else if (auto* f = std::get_if<float>(&value))
      values[key] = {{"float", EncodeFloat(*f)}};
    else if (auto& s = std::get<std::string>(value); IsValidUtf8(s))
      values[key] = {{"string", s}};
    else
      values[key] = {{"hex", ToHex(s)}};
  }
  nlohmann::json doc = {{"version", kFormatVersion}, {"values", std::move(values)}};
  std::string text;
  try {
    text = doc.dump(1, '\t');
  } catch (const nlohmann::json::exception& e) {  // a key that is not UTF-8
    debug_.LogError(fmt::format("PlayerPrefs: cannot save: {}", e.what()));
    return false;
  }
  // Replies of the account services are kept here for the scripts.
  if (auto error = files_.WriteAtomic(file_, text, FileAccess::OwnerOnly)) {
    debug_.LogError(fmt::format("PlayerPrefs: cannot save {}: {}", file_.string(), error.message()));
    return false;
  }
  // Reached only after the write succeeded; the failing returns above leave the mark set, so a
  // caller can see there is still something to save.
  dirty_ = false;
  return true;
}

}  // namespace kiln
