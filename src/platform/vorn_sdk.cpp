/*
 * Carries calls between the game and the native activity in both directions. Outgoing, a named
 * operation is looked up in a table, its arguments are converted, and its row decides whether to
 * call the activity, answer with a constant or run a handler; CallDirect turns a failed native
 * call into an empty value. Incoming, kEntries ties message names to methods that feed the
 * callback stores or the keyboard model. Awake comes first: it binds the instance the static
 * shortcuts look up, fetches the activity handle and registers the message handlers.
 */
#include "platform/vorn_sdk.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include <fmt/format.h>

#include "core/uri_escape.h"
#include "core/vorn_log.h"
#include "ext/native/player_class.h"
#include "kiln/engine.h"
#include "platform/keyboard_wrapper.h"
#include "platform/sdk_host.h"
#include "platform/sdk_json.h"

namespace vorn {
namespace {

using Entry = void (VornSDK::*)(const std::string&);

// The bridge's entry points: what the native layer (or a desktop host) may
// deliver by name. Nothing else is reachable that way.
constexpr std::pair<std::string_view, Entry> kEntries[] = {
    {"BeCallFunc", &VornSDK::BeCallFunc},
    {"ChatCallFunc", &VornSDK::ChatCallFunc},
    {"BeCallFunc2", &VornSDK::BeCallFunc2},
    {"DeleteSurroundingText", &VornSDK::DeleteSurroundingText},
    {"KeyboardCommitText", &VornSDK::KeyboardCommitText},
    {"ComposingTextEvent", &VornSDK::ComposingTextEvent},
    {"FinishComposingTextEvent", &VornSDK::FinishComposingTextEvent},
    {"ComposingRegionEvent", &VornSDK::ComposingRegionEvent},
    {"KeyboardVisiabilityChanged", &VornSDK::KeyboardVisiabilityChanged},
};

// A decimal count from the native keyboard; anything else, and anything
// negative, counts 0.
int ParseCount(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // One leading "+" is dropped because from_chars does not accept it: " +12 " gives 12.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text, so "12a" gives 0, as do an empty text and a value too
  // large for int.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  // from_chars does read a minus sign, so "-4" arrives here as -4 and leaves as 0.
  return std::max(value, 0);
}

// Invoke calls this before CallDirect, outside its try block, so the exception for a long reaches
// the caller of Invoke instead of being logged as a native failure.
ext::native::Arg ToNative(const OpArg& arg, std::string_view op) {
  return std::visit(
      [op](const auto& v) -> ext::native::Arg {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int64_t>) {
          throw std::logic_error(fmt::format("{}: a long cannot cross the native bridge", op));
        } else {
          return v;
        }
      },
      arg);
}

// Kept among the engine's instances, so the flag starts afresh with each engine. All shortcuts
// share it: only the first one called too early is named in the log.
struct MissingBridgeNote {
  bool logged = false;
};

// The instance for a static shortcut; before it exists, notes it once.
VornSDK* InstanceFor(std::string_view shortcut) {
  // With no current engine the result is null and nothing is logged, since there is nowhere to
  // keep the note.
  if (VornSDK* sdk = VornSDK::Instance()) return sdk;
  if (kiln::Engine* engine = kiln::Engine::Current()) {
    auto& note = engine->instances().GetOrCreate<MissingBridgeNote>();
    if (!note.logged) {
      note.logged = true;
      VornLog::Warning(VornSDK::kTag, "{0} called before the bridge exists", shortcut);
    }
  }
  return nullptr;
}

}  // namespace

VornSDK::VornSDK() = default;
VornSDK::~VornSDK() = default;

VornSDK* VornSDK::Instance() {
  kiln::Engine* engine = kiln::Engine::Current();
  return engine ? engine->instances().Get<VornSDK>() : nullptr;
}

// --- lifecycle -----------------------------------------------------------------------

void VornSDK::Awake() {
  kiln::Engine& engine = this->engine();
  // From here on Instance() can find this bridge; OnDestroy withdraws it again.
  engine.instances().Bind<VornSDK>(this);
  chatTexture_ = &engine.CreateObject<kiln::Texture2D>("ChatTexture", 2, 2, kiln::TextureFormat::RGB24);
  FetchActivity();
  for (const auto& [name, entry] : kEntries) {
    // The init-capture copies the member pointer, as C++17 does not let a lambda capture a
    // structured binding by name. The handler also holds `this`, so it must not run after the
    // bridge is gone.
    gameObject().AddMessageHandler(*this, std::string(name),
                                   [this, entry = entry](const std::string& text) { (this->*entry)(text); });
  }
  SdkHost& host = SdkHost::Of(engine);
  if (host.login_funnel) host.login_funnel("VornSDK", -15);
  // Each hook is tested before it is called, so a host may leave either one unset.
  if (host.play_games_on_pc && host.play_games_on_pc() && host.use_mouse_controls) host.use_mouse_controls();
}

void VornSDK::OnDestroy() { engine().instances().Unbind<VornSDK>(this); }

void VornSDK::FetchActivity() { activity_ = ext::native::PlayerClass::Of(engine()).currentActivity(); }

void VornSDK::Reset() {
  // Calls already posted to the worker keep the handle they were given; calls made after this use
  // the new one. Listeners of both kinds are dropped and have to register again, while the texture
  // and the keyboard model stay.
  FetchActivity();
  onSdkCallback_.Clear();
  onSdkCallbacks_.Clear();
  keyboardShow_ = false;
}

void VornSDK::SetSDKLanguage() {
  SdkHost& host = SdkHost::Of(engine());
  const std::string code = host.sdk_language ? host.sdk_language() : std::string();
  // An unset hook and an empty code both end here, leaving the native language as it is.
  if (code.empty()) return;
  VornLog::Info(kTag, "Set SDK Language {0}.", code);
  CallDirect("setLanguage", OpResultType::Void, {code});
}

// --- outgoing channels -----------------------------------------------------------------

OpResult VornSDK::CallDirect(std::string_view method, OpResultType result, ext::native::Args args) {
  // The failure paths return the empty value of the requested kind, not a bare nothing, so a
  // caller that reads the result as that kind still finds it.
  if (!activity_) {
    VornLog::Error(kTag, "no current activity for native call {0}", method);
    return ext::native::EmptyResult(result);
  }
  try {
    return activity_->Call(result, std::string(method), std::move(args));
  } catch (const std::exception& e) {
    VornLog::Error(kTag, "native call {0} failed: {1}", method, e.what());
    return ext::native::EmptyResult(result);
  }
}

void VornSDK::CallAndroidSDKFunc(const std::string& method, const std::string& param) {
  // Goes through the operation table, unlike CallNative and CallGMNative, which reach CallDirect
  // without a lookup. A missing row therefore throws.
  Call("CallAndroidSDKFunc", method, param);
}

std::string VornSDK::CallAndroidSDKResultFunc(const std::string& method, const std::string& param) {
  return Call<std::string>("CallAndroidSDKResultFunc", method, param);
}

void VornSDK::CallEscaped(std::string_view method, const std::string& jsonStr) {
  // The JSON crosses as one escaped string, so the native side has to unescape it before parsing.
  CallDirect(method, OpResultType::Void, {EscapeUriData(jsonStr)});
}

void VornSDK::CallNative(const std::string& jsonStr) { CallEscaped("callNative", jsonStr); }
void VornSDK::CallGMNative(const std::string& jsonStr) { CallEscaped("callGMNative", jsonStr); }

void VornSDK::CallNativeThread(std::string jsonStr) {
  // The handle is copied here, on the main thread, so Reset may replace it
  // while the worker still calls the old one.
  worker_.Post([activity = activity_, engine = &engine(), text = std::move(jsonStr)] {
    // The item uses its captured copies and nothing of the bridge's own members. A missing
    // activity is found out here, on the pool thread, so the caller of CallNativeThread is not
    // told.
    if (!activity) {
      engine->debug().LogError("VornSDK: CallNativeThread: no current activity for callNative");
      return;
    }
    try {
      activity->Call(OpResultType::Void, "callNative", {EscapeUriData(text)});
    } catch (const std::exception& e) {
      engine->debug().LogError(fmt::format("VornSDK: CallNativeThread: native call callNative failed: {}", e.what()));
    } catch (...) {
      // Takes whatever is not a std::exception, so that a failed native call does not throw out of
      // the posted item.
      engine->debug().LogError("VornSDK: CallNativeThread: native call callNative failed");
    }
  });
}

// --- entry points ----------------------------------------------------------------------

void VornSDK::BeCallFunc(const std::string& jsonStr) { onSdkCallback_.Invoke(jsonStr); }

void VornSDK::BeCallFunc2(const std::string& jsonStr) {
  // The code only selects the callbacks; they receive the whole JSON text, not the part left after
  // reading it.
  onSdkCallbacks_.Dispatch(sdk_json::ReadOpCode(jsonStr), jsonStr);
}

// The header only declares this template, so its uses have to stay in this source file, where the
// definition is visible.
template <class Fn>
void VornSDK::WithKeyboard(Fn&& fn) {
  // Tests and hosts may put their own model in place of the engine's one.
  if (keyboard_) fn(*keyboard_);
  else fn(*KeyboardWrapper::Instance());
}

void VornSDK::DeleteSurroundingText(const std::string& strLength) {
  // Without ":" the whole text is the count before the caret.
  const auto colon = strLength.find(':');
  const std::string_view text(strLength);
  // "3:2" gives 3 before and 2 after; "5" gives 5 and 0, as substr with npos takes the whole text;
  // ":2" gives 0 and 2. A second colon spoils the later count: "3:2:1" gives 3 and 0.
  const int before = ParseCount(text.substr(0, colon));
  const int after = colon == std::string::npos ? 0 : ParseCount(text.substr(colon + 1));
  WithKeyboard([&](KeyboardEvents& k) { k.DeleteSurroundingText(before, after); });
}

void VornSDK::KeyboardCommitText(const std::string& text) {
  WithKeyboard([&](KeyboardEvents& k) { k.commitText(text); });
}

void VornSDK::ComposingTextEvent(const std::string& text) {
  WithKeyboard([&](KeyboardEvents& k) { k.ComposingTextEvent(text); });
}

void VornSDK::FinishComposingTextEvent(const std::string&) {
  WithKeyboard([](KeyboardEvents& k) { k.FinishComposingTextEvent(); });
}

void VornSDK::ComposingRegionEvent(const std::string& lengthStr) {
  // Text that is not a plain count sets the length to 0.
  const int length = ParseCount(lengthStr);
  WithKeyboard([&](KeyboardEvents& k) { k.SetComposingLength(length); });
}

void VornSDK::KeyboardVisiabilityChanged(const std::string& isKeyboardShown) {
  // The comparison is exact: "True" or "1" counts as hidden.
  const bool visible = isKeyboardShown == "true";
  WithKeyboard([&](KeyboardEvents& k) { k.SetVisible(visible); });
}

bool VornSDK::IsEntryPoint(std::string_view method) {
  return std::any_of(std::begin(kEntries), std::end(kEntries),
                     [method](const auto& e) { return e.first == method; });
}

void VornSDK::MacSDKCallback(const std::string&, const std::string& method, const std::string& dicStr) {
  for (const auto& [name, entry] : kEntries) {
    // The name is settled before the bridge is looked up. An unknown name gets the warning below
    // even without a bridge; a known name without a bridge is dropped after InstanceFor's note.
    if (name != method) continue;
    if (VornSDK* sdk = InstanceFor("MacSDKCallback")) (sdk->*entry)(dicStr);
    return;
  }
  VornLog::Warning(kTag, "MacSDKCallback: {0} is not an entry point", method);
}

// --- operations ------------------------------------------------------------------------

OpResult VornSDK::Invoke(std::string_view name, OpArgs args) {
  // The argument count is part of the key, which lets one name have several rows, such as
  // ShowKeyboard with four arguments or none.
  const Operation* op = FindSdkOperation(name, args.size());
  if (!op) {
    throw std::invalid_argument(fmt::format("VornSDK has no operation {} taking {} arguments", name, args.size()));
  }
  // All arguments are converted before anything is sent, so a wrong kind in the last one throws
  // with no native call made.
  for (size_t i = 0; i < args.size(); ++i) args[i] = ConvertArg(args[i], op->params[i], name, i);
  switch (op->via) {
    case Operation::Via::Direct: {
      ext::native::Args native;
      native.reserve(op->pass.size());
      // `pass` holds argument positions, and its order is the native order: with {2, 0} the third
      // argument goes first, then the first, and the second is left out.
      for (size_t index : op->pass) native.push_back(ToNative(args[index], name));
      return CallDirect(op->native, op->result, std::move(native));
    }
    case Operation::Via::CallSdk:
      // The native method is the same for all rows of this kind; the row's own name travels as the
      // first argument and the parameters as one text.
      CallDirect("kilnCallSdk", OpResultType::Void, {std::string(op->native), op->param_text(args)});
      return std::monostate{};
    case Operation::Via::SdkResult:
      // The answer is a string whatever the operation, so a typed Call on such a row has to ask
      // for std::string; another type makes std::get throw.
      return CallDirect("getSdkResult", OpResultType::String, {std::string(op->native), op->param_text(args)});
    case Operation::Via::Constant:
      return op->constant;
    case Operation::Via::None:
      return std::monostate{};
    case Operation::Via::Handler:
      return op->handler(*this, args);
  }
  // Each case above returns, so only a value without a case gets here.
  return std::monostate{};
}

SdkCallbackToken VornSDK::GetPingRes2(int32_t opCode, const std::string& str, bool inGame,
                                      SdkCallback callback, kiln::Ref<kiln::Object> owner) {
  // Registered before the native call, so a reply that comes at once already finds its callback. A
  // failed call is only logged: the token is still returned and the registration stays until it is
  // removed.
  const SdkCallbackToken token = JoinSdkCallback(opCode, std::move(callback), std::move(owner));
  CallDirect("getPingRes2", OpResultType::Void, {str, inGame});
  return token;
}

SdkCallbackToken VornSDK::UpLoadGameLogFile2(int32_t opCode, const std::string& playerID,
                                             const std::string& logPath, SdkCallback callback,
                                             kiln::Ref<kiln::Object> owner) {
  // Same order as GetPingRes2. The native side is not told the opCode, so the caller has to pass
  // the one its reply will carry.
  const SdkCallbackToken token = JoinSdkCallback(opCode, std::move(callback), std::move(owner));
  CallDirect("upLoadGameLogFile2", OpResultType::Void, {playerID, logPath});
  return token;
}

kiln::Texture2D* VornSDK::GetScreenShot() {
  OpResult result = CallDirect("getScreenShot", OpResultType::Bytes, {});
  const auto& bytes = std::get<ext::native::Bytes>(result);
  // set_chatTexture accepts null, so the texture made in Awake may be gone by now.
  if (!chatTexture_) {
    chatTexture_ = &engine().CreateObject<kiln::Texture2D>("ChatTexture", 2, 2, kiln::TextureFormat::RGB24);
  }
  // A failed native call gives empty bytes and ends here as null. On success the shared texture is
  // returned, and the next screenshot is decoded into it too.
  if (bytes.empty() || !chatTexture_->LoadImage(bytes)) return nullptr;
  return chatTexture_.get();
}

// --- static shortcuts ------------------------------------------------------------------

std::string VornSDK::GetDeviceLang() {
  VornSDK* sdk = InstanceFor("GetDeviceLang");
  return sdk ? sdk->GetLang() : std::string();
}

int32_t VornSDK::GetAndroidOSVersion() {
  // 0 can mean no bridge as well as a failed native call.
  VornSDK* sdk = InstanceFor("GetAndroidOSVersion");
  return sdk ? sdk->AndroidOSVersion() : 0;
}

std::string VornSDK::ReadSDCardFile(const std::string& path) {
  VornSDK* sdk = InstanceFor("ReadSDCardFile");
  return sdk ? sdk->ReadSdcardFile(path) : std::string();
}

bool VornSDK::WriteSDCardFile(const std::string& path, const std::string& content) {
  VornSDK* sdk = InstanceFor("WriteSDCardFile");
  // False does not tell a missing bridge from a write that failed.
  return sdk && sdk->WriteSdcardFile(path, content);
}

bool VornSDK::DeleteSDCardFile(const std::string& path) {
  VornSDK* sdk = InstanceFor("DeleteSDCardFile");
  return sdk && sdk->DeleteSdcardFile(path);
}

}  // namespace vorn
