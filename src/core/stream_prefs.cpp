#include "core/stream_prefs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/lenient_json.h"
#include "core/nrbf_format.h"
#include "core/stream_prefs_text.h"
#include "core/vorn_def.h"
#include "core/vorn_log.h"
#include "kiln/engine.h"

namespace vorn {
namespace {

constexpr std::string_view kFileName = "Data";

const char* TypeName(const StreamPrefsValueView& value) {
  switch (value.index()) {
    case 0: return "a string";
    case 1: return "an integer";
    default: return "a float";
  }
}

[[noreturn]] void ThrowMismatch(std::string_view key, const StreamPrefsValueView& held,
                                const char* wanted) {
  throw StreamPrefsTypeError(
      fmt::format("StreamPrefs: {} holds {}, not {}", QuotedName(key), TypeName(held), wanted));
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file; throws with the reason when it cannot be read.
std::string ReadWholeFile(const std::string& file) {
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
  if (!in) throw std::runtime_error("cannot open " + file + ": " + std::strerror(errno));
  std::error_code error;
  auto size = std::filesystem::file_size(file, error);
  if (error) throw std::runtime_error("cannot read " + file + ": " + error.message());
  std::string bytes(size, '\0');
  size_t got = size ? std::fread(bytes.data(), 1, size, in.get()) : 0;
  if (got != size) throw std::runtime_error("cannot read " + file + ": short read");
  return bytes;
}

std::optional<std::string> MemberText(const nlohmann::json& record, const char* name) {
  auto it = record.find(name);
  if (it == record.end()) return std::nullopt;
  return lenient_json::AsText(*it);
}

}  // namespace

StreamPrefs::StreamPrefs(kiln::Engine& engine) : engine_(engine) {}

StreamPrefs& StreamPrefs::Instance() {
  kiln::Engine* engine = kiln::Engine::Current();
  if (!engine) throw std::logic_error("StreamPrefs: no current engine");
  return engine->instances().GetOrCreate<StreamPrefs>(*engine);
}

std::string StreamPrefs::DefaultPath() const {
  return VornDef::StreamPrefsPath() + std::string(kFileName);
}

bool StreamPrefs::HasStreamPrefsData(std::string_view path) const {
  std::error_code error;
  return std::filesystem::is_regular_file(path.empty() ? DefaultPath() : std::string(path), error);
}

bool StreamPrefs::Load(std::string_view path, bool reload) {
  if (!enabled_) return false;
  std::string file = path.empty() ? DefaultPath() : std::string(path);
  if (file == path_ && !reload) return false;
  path_ = file;
  std::error_code error;
  if (!std::filesystem::exists(file, error) && !error) return false;
  try {
    ReadFile(file);
    return true;
  } catch (const std::exception& e) {
    VornLog::Error("StreamPrefs.Load", file + ": " + e.what());
    enabled_ = false;
    return false;
  }
}

void StreamPrefs::ReadFile(const std::string& file) {
  auto bytes = std::make_unique<const std::string>(ReadWholeFile(file));
  const std::vector<StreamPrefsEntryView> views = DecodeStreamPrefs(*bytes);
  table_ = StreamPrefsTable::Adopt(std::move(bytes), views);
}

bool StreamPrefs::Save(bool includeOld) {
  if (!enabled_) return SaveEngine();
  if (path_.empty()) {
    engine_.debug().LogError("Save StreamPrefs Fail!(Empty path)");
    return false;
  }
  bool ok = WriteFile();
  if (includeOld) ok = SaveEngine() && ok;
  return ok;
}

bool StreamPrefs::WriteFile() const {
  StreamPrefsEncoder encoder(table_.size());
  table_.ForEach([&](std::string_view key, const StreamPrefsValueView& value) { encoder.Add(key, value); });
  const std::string bytes = encoder.Finish();

  const std::filesystem::path file(path_);
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  if (error) {
    VornLog::Error("StreamPrefs.Save",
                   "cannot create " + file.parent_path().string() + ": " + error.message());
    return false;
  }
  error = engine_.files().WriteAtomic(file, bytes);
  if (error) {
    VornLog::Error("StreamPrefs.Save", path_ + ": " + error.message());
    return false;
  }
  return true;
}

bool StreamPrefs::SaveEngine() const { return engine_.prefs().Save(); }

bool StreamPrefs::HasKey(std::string_view key, bool includeOld) const {
  if (!enabled_) return engine_.prefs().HasKey(key);
  return table_.Find(StoredText(key).view()) || (includeOld && engine_.prefs().HasKey(key));
}

int32_t StreamPrefs::GetInt(std::string_view key, int32_t defaultValue) const {
  if (!enabled_) return engine_.prefs().GetInt(key, defaultValue);
  const StreamPrefsValueView* value = table_.Find(StoredText(key).view());
  if (!value) return defaultValue;
  if (const auto* number = std::get_if<int32_t>(value)) return *number;
  ThrowMismatch(key, *value, "an integer");
}

float StreamPrefs::GetFloat(std::string_view key, float defaultValue) const {
  if (!enabled_) return engine_.prefs().GetFloat(key, defaultValue);
  const StreamPrefsValueView* value = table_.Find(StoredText(key).view());
  if (!value) return defaultValue;
  if (const auto* number = std::get_if<float>(value)) return *number;
  ThrowMismatch(key, *value, "a float");
}

std::string StreamPrefs::GetString(std::string_view key, std::string_view defaultValue,
                                   bool includeOld) const {
  if (!enabled_) return engine_.prefs().GetString(key, defaultValue);
  const StreamPrefsValueView* value = table_.Find(StoredText(key).view());
  if (!value)
    return includeOld ? engine_.prefs().GetString(key, defaultValue) : std::string(defaultValue);
  if (const auto* text = std::get_if<std::string_view>(value)) return std::string(*text);
  ThrowMismatch(key, *value, "a string");
}

void StreamPrefs::SetInt(std::string_view key, int32_t value) {
  if (!enabled_) return engine_.prefs().SetInt(key, value);
  if (!key.empty()) table_.Set(StoredText(key).view(), value);
}

void StreamPrefs::SetFloat(std::string_view key, float value) {
  if (!enabled_) return engine_.prefs().SetFloat(key, value);
  if (!key.empty()) table_.Set(StoredText(key).view(), value);
}

void StreamPrefs::SetString(std::string_view key, std::string_view value, bool includeOld) {
  if (!enabled_) return engine_.prefs().SetString(key, value);
  if (key.empty()) return;
  table_.Set(StoredText(key).view(), std::string(StoredText(value).view()));
  if (includeOld) engine_.prefs().SetString(key, value);
}

void StreamPrefs::DeleteKey(std::string_view key) {
  if (!enabled_) return engine_.prefs().DeleteKey(key);
  table_.Erase(StoredText(key).view());
}

void StreamPrefs::DeleteAll() {
  if (!enabled_) return engine_.prefs().DeleteAll();
  table_.Clear();
}

std::vector<std::string> StreamPrefs::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(table_.size());
  table_.ForEach([&](std::string_view key, const StreamPrefsValueView&) { keys.emplace_back(key); });
  return keys;
}

VersionPrefs StreamPrefs::CheckOutVersionPrefs(std::string_view key) {
  VersionPrefs record;
  const std::string text = GetString(key, {}, false);
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  std::optional<std::string> res, md5;
  std::optional<int32_t> size;
  if (!doc.is_discarded() && doc.is_object()) {
    res = MemberText(doc, "res");
    md5 = MemberText(doc, "md5");
    if (auto it = doc.find("size"); it != doc.end()) size = lenient_json::AsInt(*it);
  }
  if (!res || !md5 || !size) {
    DeleteKey(key);
    return record;
  }
  record.found = true;
  record.res = std::move(*res);
  record.md5 = std::move(*md5);
  record.size = *size;
  return record;
}

}  // namespace vorn
