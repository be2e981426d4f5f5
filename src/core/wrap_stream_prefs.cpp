#include "core/wrap_stream_prefs.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/stream_prefs.h"
#include "lbind/lbind.h"

namespace vorn {
namespace {

// A method of the engine's one store, bound as a static of the class.
template <auto Method>
struct OnStore;
template <class R, class... A, R (StreamPrefs::*Method)(A...)>
struct OnStore<Method> {
  static R Call(A... args) { return (StreamPrefs::Instance().*Method)(std::forward<A>(args)...); }
};
template <class R, class... A, R (StreamPrefs::*Method)(A...) const>
struct OnStore<Method> {
  static R Call(A... args) { return (StreamPrefs::Instance().*Method)(std::forward<A>(args)...); }
};
template <auto Method>
inline constexpr auto kOnStore = &OnStore<Method>::Call;

// A nil key is ignored, whether the store or the engine's preferences
// would take the value.
void SetInt(std::optional<std::string_view> key, int32_t value) {
  if (key) StreamPrefs::Instance().SetInt(*key, value);
}
void SetFloat(std::optional<std::string_view> key, float value) {
  if (key) StreamPrefs::Instance().SetFloat(*key, value);
}
void SetString(std::optional<std::string_view> key, lbind::NilAsEmpty<std::string_view> value, bool include_old) {
  if (key) StreamPrefs::Instance().SetString(*key, value, include_old);
}

bool CheckOutVersionPrefs(std::string_view key, lbind::Out<std::string> res, lbind::Out<std::string> md5,
                          lbind::Out<int32_t> size) {
  VersionPrefs record = StreamPrefs::Instance().CheckOutVersionPrefs(key);
  res = std::move(record.res);
  md5 = std::move(record.md5);
  size = record.size;
  return record.found;
}

}  // namespace

void RegisterStreamPrefsApi(lbind::State& state) {
  using P = StreamPrefs;
  state.Global()
      .Class<StreamPrefs>("StreamPrefs")
      .StaticProperty<kOnStore<&P::Enabled>, kOnStore<&P::SetEnabled>>("Enabled")
      .StaticReadOnly<kOnStore<&P::DefaultPath>>("DefaultPath")
      .Static<kOnStore<&P::HasStreamPrefsData>>("HasStreamPrefsData", lbind::Defaults(std::string_view()))
      .Static<kOnStore<&P::Load>>("Load", lbind::Defaults(std::string_view(), false))
      .Static<kOnStore<&P::Save>>("Save", lbind::Defaults(false))
      .Static<kOnStore<&P::HasKey>>("HasKey", lbind::Defaults(false))
      .Static<kOnStore<&P::GetInt>>("GetInt", lbind::Defaults(int32_t{0}))
      .Static<kOnStore<&P::GetFloat>>("GetFloat", lbind::Defaults(0.0f))
      .Static<kOnStore<&P::GetString>>("GetString", lbind::Defaults(std::string_view(), false))
      .Static<&SetInt>("SetInt")
      .Static<&SetFloat>("SetFloat")
      .Static<&SetString>("SetString", lbind::Defaults(false))
      .Static<kOnStore<&P::DeleteKey>>("DeleteKey")
      .Static<kOnStore<&P::DeleteAll>>("DeleteAll")
      .Static<kOnStore<&P::Keys>>("Keys")
      .Static<&CheckOutVersionPrefs>("CheckOutVersionPrefs");
}

}  // namespace vorn
