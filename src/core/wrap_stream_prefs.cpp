#include "core/wrap_stream_prefs.h"

#include <optional>
#include <string>
#include <vector>

#include "core/stream_prefs.h"
#include "lbind/lbind.h"

namespace vorn {
namespace {

StreamPrefs& Store() { return StreamPrefs::Instance(); }

bool Enabled() { return Store().Enabled(); }
void SetEnabled(bool enabled) { Store().SetEnabled(enabled); }
std::string DefaultPath() { return Store().DefaultPath(); }

bool HasStreamPrefsData(std::string path) { return Store().HasStreamPrefsData(path); }
bool Load(std::string path, bool reload) { return Store().Load(path, reload); }
bool Save(bool include_old) { return Store().Save(include_old); }
bool HasKey(std::string key, bool include_old) { return Store().HasKey(key, include_old); }
int32_t GetInt(std::string key, int32_t default_value) { return Store().GetInt(key, default_value); }
float GetFloat(std::string key, float default_value) { return Store().GetFloat(key, default_value); }
std::string GetString(std::string key, std::string default_value, bool include_old) {
  return Store().GetString(key, default_value, include_old);
}
// A nil key is a missing key: ignored, as an empty one is.
void SetInt(std::optional<std::string> key, int32_t value) {
  if (key) Store().SetInt(*key, value);
}
void SetFloat(std::optional<std::string> key, float value) {
  if (key) Store().SetFloat(*key, value);
}
void SetString(std::optional<std::string> key, std::optional<std::string> value, bool include_old) {
  if (key) Store().SetString(*key, value.value_or(std::string()), include_old);
}
void DeleteKey(std::string key) { Store().DeleteKey(key); }
void DeleteAll() { Store().DeleteAll(); }
std::vector<std::string> Keys() { return Store().Keys(); }

bool CheckOutVersionPrefs(std::string key, lbind::Out<std::string> res, lbind::Out<std::string> md5,
                          lbind::Out<int32_t> size) {
  VersionPrefs record = Store().CheckOutVersionPrefs(key);
  res = std::move(record.res);
  md5 = std::move(record.md5);
  size = record.size;
  return record.found;
}

}  // namespace

void RegisterStreamPrefsApi(lbind::State& state) {
  state.Global()
      .Class<StreamPrefs>("StreamPrefs")
      .StaticProperty<&Enabled, &SetEnabled>("Enabled")
      .StaticReadOnly<&DefaultPath>("DefaultPath")
      .Static<&HasStreamPrefsData>("HasStreamPrefsData", lbind::Defaults(std::string()))
      .Static<&Load>("Load", lbind::Defaults(std::string(), false))
      .Static<&Save>("Save", lbind::Defaults(false))
      .Static<&HasKey>("HasKey", lbind::Defaults(false))
      .Static<&GetInt>("GetInt", lbind::Defaults(int32_t{0}))
      .Static<&GetFloat>("GetFloat", lbind::Defaults(0.0f))
      .Static<&GetString>("GetString", lbind::Defaults(std::string(), false))
      .Static<&SetInt>("SetInt")
      .Static<&SetFloat>("SetFloat")
      .Static<&SetString>("SetString", lbind::Defaults(false))
      .Static<&DeleteKey>("DeleteKey")
      .Static<&DeleteAll>("DeleteAll")
      .Static<&Keys>("Keys")
      .Static<&CheckOutVersionPrefs>("CheckOutVersionPrefs");
}

}  // namespace vorn
