/*
 * Publishes the bridge to scripts, partly by hand and partly from the operation table. Script
 * functions are wrapped as SdkCallback on the way in, and an OpResult becomes a script value on
 * the way out. Hand-written bindings cover the callbacks, static shortcuts and JSON channels;
 * BindOperations then adds the table's script rows, which run through VornSDK::Invoke.
 */
#include "platform/wrap_vorn_sdk.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/wrap_texture.h"
#include "lbind/lbind.h"
#include "platform/vorn_sdk.h"

namespace vorn {
namespace {

using LuaCallback = lbind::Delegate<void(std::string)>;
using Sdk = lbind::ClassBuilder<VornSDK>;

// A parameter kind is the index of its alternative in OpArg.
template <ParamKind K, class T>
constexpr bool kKindIs = std::is_same_v<std::variant_alternative_t<static_cast<size_t>(K), OpArg>, T>;
// BindOperations casts kinds to variant indexes, so reordering OpArg or ParamKind without the
// other must stop the build here. A new kind needs its own check added.
static_assert(kKindIs<ParamKind::String, std::string> && kKindIs<ParamKind::Int, int32_t> &&
              kKindIs<ParamKind::Bool, bool> && kKindIs<ParamKind::Double, double> &&
              kKindIs<ParamKind::Float, float> && kKindIs<ParamKind::Long, int64_t>);

// An operation without a result gives an empty script value, and bytes become a script string,
// which may contain zero bytes.
lbind::Value ToLua(const OpResult& result) {
  return std::visit(
      [](const auto& v) -> lbind::Value {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return lbind::Value();
        } else if constexpr (std::is_same_v<T, ext::native::Bytes>) {
          return lbind::Value(std::string(v.begin(), v.end()));
        } else {
          return lbind::Value(v);
        }
      },
      result);
}

// A script function as a bridge callback; its identity is the function's,
// so the same function removes what it added.
SdkCallback FromLua(const LuaCallback& fn) {
  // An empty function becomes an empty callback, so there is no identity to ask for.
  if (fn.empty()) return {};
  return SdkCallback([fn](const std::string& json) { fn(json); }, fn.function_ref()->identity());
}

std::shared_ptr<SdkCallback> MakeSdkCallback(LuaCallback fn) {
  // Refused at construction, so a script learns of the mistake here and not when a reply arrives.
  if (fn.empty()) throw std::invalid_argument("VornSDK_SdkCallback needs a function");
  return std::make_shared<SdkCallback>(FromLua(fn));
}
void CallSdkCallback(const std::shared_ptr<SdkCallback>& callback, std::string json) {
  if (callback) (*callback)(json);
}
// Copies the callback out of the shared object, so the bridge's registration does not depend on
// the script keeping that object.
SdkCallback Unwrap(const std::shared_ptr<SdkCallback>& callback) { return callback ? *callback : SdkCallback(); }

void AddShared(VornSDK& sdk, std::shared_ptr<SdkCallback> cb) { sdk.AddSdkCallBack(Unwrap(cb)); }
void AddSharedFn(VornSDK& sdk, LuaCallback fn) { sdk.AddSdkCallBack(FromLua(fn)); }
void DeleteShared(VornSDK& sdk, std::shared_ptr<SdkCallback> cb) { sdk.DeleteSdkCallBack(Unwrap(cb)); }
void DeleteSharedFn(VornSDK& sdk, LuaCallback fn) { sdk.DeleteSdkCallBack(FromLua(fn)); }
// The token is dropped here, so a script removes keyed callbacks by opCode or all at once, never
// one by token.
void AddKeyed(VornSDK& sdk, int32_t op, std::shared_ptr<SdkCallback> cb) { sdk.AddSdkCallback(op, Unwrap(cb)); }
void AddKeyedFn(VornSDK& sdk, int32_t op, LuaCallback fn) { sdk.AddSdkCallback(op, FromLua(fn)); }

// Reading gives the callbacks as they are now; setting one back later
// restores exactly those, without calling through the live list.
std::function<void(std::string)> GetShared(const VornSDK& sdk) {
  // The returned function shares ownership of this copy. If two callbacks are registered when it
  // is read and a third is added later, calling it still runs two.
  auto snapshot = std::make_shared<SdkMulticast>(sdk.onSdkCallback());
  if (snapshot->empty()) return nullptr;
  return [snapshot](std::string json) { snapshot->Invoke(json); };
}
void SetShared(VornSDK& sdk, LuaCallback fn) { sdk.onSdkCallback().Set(FromLua(fn)); }

void GetScreenMaxSize(const VornSDK& sdk, lbind::Out<int32_t> width, lbind::Out<int32_t> height) {
  auto [w, h] = sdk.GetScreenMaxSize();
  width = w;
  height = h;
}

// Every script row of the operation table, overloads as the table has them.
void BindOperations(Sdk& sdk) {
  for (const Operation& op : SdkOperations()) {
    // Rows not marked for scripts can still be run from C++ through Invoke.
    if (!op.script) continue;
    std::vector<size_t> kinds;
    for (ParamKind kind : op.params) kinds.push_back(static_cast<size_t>(kind));
    // Invoke finds the row again by name and argument count, so the lambda needs only the name,
    // and overloads of different lengths each reach their own row.
    sdk.VariantMethod<OpArg, lbind::Value>(op.name, std::move(kinds), [name = op.name](VornSDK& bridge, OpArgs args) {
      return ToLua(bridge.Invoke(name, std::move(args)));
    });
  }
}

}  // namespace

void RegisterVornSDK(lbind::State& state) {
  lbind::Module global = state.Global();
  RegisterTexture(state);  // GetScreenShot and chatTexture hand them out
  global.Class<SdkCallback>("VornSDK_SdkCallback")
      .Factory<&MakeSdkCallback>()
      .Meta<&CallSdkCallback>("__call");

  Sdk sdk = global.Class<VornSDK>("VornSDK");
  // AddSdkCallBack and AddSdkCallback differ only in the case of one letter: the first adds to the
  // shared list, the second takes an opCode. Both are bound twice, for a callback object and for a
  // plain function. The cast on RemoveSdkCallback picks the opCode form over the token form.
  sdk.StaticReadOnly<&VornSDK::Instance>("Instance")
      .Static<&VornSDK::GetDeviceLang>("GetDeviceLang")
      .Static<&VornSDK::GetAndroidOSVersion>("GetAndroidOSVersion")
      .Static<&VornSDK::ReadSDCardFile>("ReadSDCardFile")
      .Static<&VornSDK::WriteSDCardFile>("WriteSDCardFile")
      .Static<&VornSDK::DeleteSDCardFile>("DeleteSDCardFile")
      .Static<&VornSDK::SetAppUserModelID>("SetAppUserModelID")
      .Property<&GetShared, &SetShared>("onSdkCallback")
      .Property<&VornSDK::chatTexture, &VornSDK::set_chatTexture>("chatTexture")
      .Method<&AddShared>("AddSdkCallBack")
      .Method<&AddSharedFn>("AddSdkCallBack")
      .Method<&DeleteShared>("DeleteSdkCallBack")
      .Method<&DeleteSharedFn>("DeleteSdkCallBack")
      .Method<&AddKeyed>("AddSdkCallback")
      .Method<&AddKeyedFn>("AddSdkCallback")
      .Method<static_cast<void (VornSDK::*)(int32_t)>(&VornSDK::RemoveSdkCallback)>("RemoveSdkCallback")
      .Method<&VornSDK::RemoveAllSdkCallback>("RemoveAllSdkCallback")
      .Method<&VornSDK::SetSDKLanguage>("SetSDKLanguage")
      .Method<&VornSDK::CallNative>("CallNative")
      .Method<&VornSDK::CallGMNative>("CallGMNative")
      .Method<&VornSDK::CallNativeThread>("CallNativeThread")
      .Method<&VornSDK::GetScreenShot>("GetScreenShot")
      .Method<&GetScreenMaxSize>("GetScreenMaxSize");
  BindOperations(sdk);
}

}  // namespace vorn
